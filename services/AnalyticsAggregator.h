#pragma once
// The one entry point of analytics: GetEvent starts an event with the common parameters, AddParam
// adds the caller's own, Send hands it to every adapter in the order they were added.

#include "frame/Dependency.h"

#include "engine/rx/Disposable.h"

#include <any>
#include <charconv>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Analytics {

// An event's parameters: names and text values in the order they were first set.
using Parameters = std::vector<std::pair<std::string, std::string>>;

// One outside analytics service as the aggregator sees it.
class IAnalyticsAdapter : public rx::IDisposable {
public:
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void UpdateUserProperty(const std::string& propertyName, const std::any& propertyValue) = 0;
    virtual void LogEventWithParameters(const std::string& eventName, const Parameters& parameters) = 0;
    virtual void LogPayment(const std::string& product, double price, const std::string& currency,
                            const std::string& transactionId, bool devBuild) = 0;
};

// The text forms in which parameter values travel.
namespace ParamText {
std::string Of(bool value);
std::string Of(double value);
std::string Of(float value);
// [-][d.]hh:mm:ss[.fffffff]
std::string Of(std::chrono::nanoseconds span);
// Month/day/year hours:minutes:seconds, in UTC (e.g. 12/18/2026 07:57:28).
std::string Timestamp(std::chrono::system_clock::time_point time);
// A new random id in the 8-4-4-4-12 hexadecimal form.
std::string NewGuid();
} // namespace ParamText

class AnalyticsAggregator : public MinigameCommons::ITypeProvider, public rx::IDisposable {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    class AnalyticsIntermediateEvent {
    public:
        AnalyticsIntermediateEvent(std::string eventName, AnalyticsAggregator* aggregator)
            : _eventName(std::move(eventName)), _aggregator(aggregator)
        {
        }

        // Sets the parameter to the value's text form ("null" for a null value), replacing an
        // earlier value of that name in its place.
        template <class T>
        AnalyticsIntermediateEvent& AddParam(std::string_view name, const T& value)
        {
            Set(name, TextOf(value));
            return *this;
        }
        // Fans the event out, then empties its parameters.
        void Send();
        void Log() {}

        const std::string& EventName() const { return _eventName; }
        const Parameters& GetParameters() const { return _parameters; }

    private:
        void Set(std::string_view name, std::string value);

// g++ 12 reports the payload of an empty std::optional as "maybe uninitialised" on the branch
// that only runs when it holds a value.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        template <class T>
        static std::string TextOf(const T& value)
        {
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return ParamText::Of(value);
            } else if constexpr (std::is_floating_point_v<T>) {
                return ParamText::Of(value);
            } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
                if constexpr (std::is_enum_v<T>)
                    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
                else
                    return std::to_string(value);
            } else if constexpr (std::is_convertible_v<const T&, const char*>) {
                const char* text = value;
                return text ? std::string(text) : std::string("null");
            } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
                return std::string(std::string_view(value));
            } else if constexpr (requires { typename T::rep; typename T::period; }) {
                return ParamText::Of(std::chrono::duration_cast<std::chrono::nanoseconds>(value));
            } else if constexpr (requires { value.has_value(); *value; }) {
                if (const auto* present = value.has_value() ? &*value : nullptr) return TextOf(*present);
                return "null";
            } else {
                static_assert(sizeof(T) == 0, "AddParam: no text form for this type");
            }
        }
#pragma GCC diagnostic pop

        std::string _eventName;
        Parameters _parameters;
        AnalyticsAggregator* _aggregator;
    };

    // Counts this start of the application ("session_count" in the preference store).
    AnalyticsAggregator();
    ~AnalyticsAggregator() override;

    AnalyticsAggregator& WithAdapter(std::shared_ptr<IAnalyticsAdapter> adapter);
    AnalyticsIntermediateEvent GetEvent(std::string_view eventName);

    // Keeps the id, gives it to every adapter, then starts a new run id.
    void SetUserId(const std::string& userId);
    // A new run id; the argument plays no part.
    void SetSessionId(const std::string& ignored = {});
    void UpdateUserProperty(const std::string& propertyName, const std::any& propertyValue);
    void LogPayment(const std::string& product, double price, const std::string& currency,
                    const std::string& transactionId);
    // True: a new minigame run id; false: none.
    void ChangeSessionMinigameID(bool isPlaying);

    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void Dispose() override;

    int SessionCount() const { return _sessionCount; }
    const std::string& UserId() const { return _userId; }
    const std::string& SessionId() const { return _sessionId; }
    const std::string& SessionGameId() const { return _sessionGameId; }
    // The clock of the "timestamp" parameter (the system clock unless set).
    void SetClock(Clock clock) { _clock = std::move(clock); }

    static constexpr std::string_view SessionCountKey = "session_count";

private:
    void Fan(const std::string& eventName, const Parameters& parameters);

    rx::CompositeDisposable lifetime;
    std::vector<std::shared_ptr<IAnalyticsAdapter>> _adapters;
    int _sessionCount = 0;
    std::string _userId;
    std::string _sessionId;
    std::string _sessionGameId;
    Clock _clock;
    bool _disposed = false;
};

} // namespace Analytics
