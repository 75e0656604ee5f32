/*
 * Builds analytics events and hands them to the adapters. GetEvent stamps an event with the common
 * parameters at that moment, the caller adds its own, and Send passes the finished list to the
 * adapters in turn. Values become text through ParamText before they are stored, so the adapters
 * receive the same strings. User ids and payments go to the adapters directly, without an event.
 */
#include "services/AnalyticsAggregator.h"

#include "services/AnalyticsConsts.h"

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

namespace Analytics {

namespace ParamText {

std::string Of(bool value)
{
    return value ? "True" : "False";
}

namespace {
// Gives the fewest characters that read back as the same value, whatever the locale: 4.99 becomes
// "4.99", but 100000.0 becomes "1e+05". NaN and the infinities are handled first because to_chars
// would spell them "nan" and "inf".
template <class F>
std::string Shortest(F value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}
} // namespace

std::string Of(double value)
{
    return Shortest(value);
}

// Kept apart from the double form: 0.1f gives "0.1" here, while widened to double it would give
// "0.10000000149011612".
std::string Of(float value)
{
    return Shortest(value);
}

std::string Of(std::chrono::nanoseconds span)
{
    using namespace std::chrono;
    std::string out;
    // The sign is written once and removed, so the remainders below are not negative.
    if (span < nanoseconds::zero()) {
        out += '-';
        span = -span;
    }
    // Whole ticks of 100 ns, as the fraction shows them.
    const long long ticks = span.count() / 100;
    // For 90061.5 seconds: 1 day, then 25 % 24 = 1 hour, 1 minute and 1 second, giving
    // "1.01:01:01.5000000". Days and fraction are left out when zero.
    const long long totalSeconds = ticks / 10'000'000;
    const long long fraction = ticks % 10'000'000;
    const long long days = totalSeconds / 86400;
    char buffer[64];
    if (days > 0) out += std::to_string(days) + ".";
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", (totalSeconds / 3600) % 24, (totalSeconds / 60) % 60,
                  totalSeconds % 60);
    out += buffer;
    if (fraction > 0) {
        std::snprintf(buffer, sizeof buffer, ".%07lld", fraction);
        out += buffer;
    }
    return out;
}

std::string Timestamp(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &utc);
    return buffer;
}

std::string NewGuid()
{
    // Seeded on the first call and kept, so later ids continue the same random sequence.
    static std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t hi = generator(), lo = generator();
    unsigned char b[16];
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<unsigned char>(hi >> (8 * i));
        b[8 + i] = static_cast<unsigned char>(lo >> (8 * i));
    }
    // The fixed bits replace random ones: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // variant 1
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

} // namespace ParamText

void AnalyticsAggregator::AnalyticsIntermediateEvent::Set(std::string_view name, std::string value)
{
    // Replacing in place keeps each name once and in its first position, so a caller can override
    // a common parameter without moving it.
    for (auto& [key, existing] : _parameters) {
        if (key == name) {
            existing = std::move(value);
            return;
        }
    }
    _parameters.emplace_back(std::string(name), std::move(value));
}

void AnalyticsAggregator::AnalyticsIntermediateEvent::Send()
{
    if (_aggregator) _aggregator->Fan(_eventName, _parameters);
    // A second Send of the same event would go out without even the common parameters; take a new
    // one from GetEvent.
    _parameters.clear();
}

AnalyticsAggregator::AnalyticsAggregator()
{
    // A missing key reads as 0, so the first start is session 1. Each construction counts as a
    // start.
    _sessionCount = engine::PlayerPrefs::GetInt(SessionCountKey, 0) + 1;
    engine::PlayerPrefs::SetInt(SessionCountKey, _sessionCount);
}

AnalyticsAggregator::~AnalyticsAggregator() = default;

AnalyticsAggregator& AnalyticsAggregator::WithAdapter(std::shared_ptr<IAnalyticsAdapter> adapter)
{
    // A null adapter is ignored. An id set earlier is not passed to a newcomer, so add adapters
    // before SetUserId.
    if (adapter) _adapters.push_back(std::move(adapter));
    return *this;
}

AnalyticsAggregator::AnalyticsIntermediateEvent AnalyticsAggregator::GetEvent(std::string_view eventName)
{
    AnalyticsIntermediateEvent event{std::string(eventName), this};
    // Fractions of a second are dropped: 75.9 seconds is sent as "00:01:15".
    const auto inGame = std::chrono::seconds(static_cast<long long>(engine::Time::TimeSinceStart()));
    event.AddParam(AnalyticsConsts::IN_GAME_TIME, inGame);
    event.AddParam(AnalyticsConsts::SESSION_COUNT, _sessionCount);
    event.AddParam(AnalyticsConsts::TIMESTAMP,
                   ParamText::Timestamp(_clock ? _clock() : std::chrono::system_clock::now()));
    // Ids not yet known are left out rather than sent as empty text.
    if (!_userId.empty()) event.AddParam(AnalyticsConsts::USER_ID, _userId);
    if (!_sessionId.empty()) event.AddParam(AnalyticsConsts::WHOLE_SESSION_ID, _sessionId);
    if (!_sessionGameId.empty()) event.AddParam(AnalyticsConsts::SESSION_ID_OF_MINIGAME, _sessionGameId);
    return event;
}

void AnalyticsAggregator::Fan(const std::string& eventName, const Parameters& parameters)
{
    for (const auto& adapter : _adapters) adapter->LogEventWithParameters(eventName, parameters);
}

void AnalyticsAggregator::SetUserId(const std::string& userId)
{
    _userId = userId;
    // Adapters may send held events during this call; those keep the parameters they were built
    // with, not the new ids.
    for (const auto& adapter : _adapters) adapter->SetUserId(userId);
    SetSessionId(userId);
}

void AnalyticsAggregator::SetSessionId(const std::string&)
{
    _sessionId = ParamText::NewGuid();
}

void AnalyticsAggregator::UpdateUserProperty(const std::string& propertyName, const std::any& propertyValue)
{
    for (const auto& adapter : _adapters) adapter->UpdateUserProperty(propertyName, propertyValue);
}

void AnalyticsAggregator::LogPayment(const std::string& product, double price, const std::string& currency,
                                     const std::string& transactionId)
{
    // Bypasses GetEvent, so payments carry none of the common parameters. The development-build
    // flag is always false here.
    for (const auto& adapter : _adapters) adapter->LogPayment(product, price, currency, transactionId, false);
}

void AnalyticsAggregator::ChangeSessionMinigameID(bool isPlaying)
{
    _sessionGameId = isPlaying ? ParamText::NewGuid() : std::string();
}

std::vector<MinigameCommons::ServiceRef> AnalyticsAggregator::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of(this)};
}

void AnalyticsAggregator::Dispose()
{
    if (_disposed) return;
    // Set before the rest, so a repeated or nested call does nothing.
    _disposed = true;
    lifetime.Dispose();
    for (const auto& adapter : _adapters) adapter->Dispose();
}

} // namespace Analytics
