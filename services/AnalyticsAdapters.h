#pragma once
// The adapters that translate analytics for the outside services, holding events back while a
// service is not ready: the app-analytics service, a social network's analytics (which sends
// nothing) and the attribution service.

#include "services/AnalyticsAggregator.h"

#include "engine/core/LifeToken.h"
#include "engine/platform/AppAnalytics.h"
#include "engine/rx/Observable.h"

#include <memory>
#include <string>
#include <vector>

namespace Analytics::Adapters {

struct QueuedItem {
    std::string eventName;
    Parameters eventParameters;
};

// Keeps the events that arrive before the service is ready, in arrival order.
class Adapter {
public:
    virtual ~Adapter() = default;
    virtual void LogEventWithParameters(const std::string& eventName, const Parameters& parameters) = 0;

    std::size_t QueuedCount() const { return queue.size(); }

protected:
    // Keeps a copy: the event empties its own parameters once it has been fanned out.
    void Enqueue(const std::string& eventName, const Parameters& parameters);
    // Passes the queue, in order, to LogEventWithParameters and empties it; nothing while it is
    // already being sent, so an adapter's own call from inside cannot send it twice. Events
    // queued again meanwhile wait for the next call.
    void SendEnqueued();

    std::vector<QueuedItem> queue;
    bool sending = false;
};

// The app-analytics service. Its instance comes from the start-up dependency check, on the
// worker thread that completes it; it is handed to the main thread before it is used, since
// events are logged there. Events wait until both the instance and the user id are known and
// then go out, queue first, with the next event.
class AppAnalyticsAdapter final : public Adapter, public IAnalyticsAdapter {
public:
    using Service = engine::platform::AppAnalytics;

    // `appServices`: the application root's value of the service instance.
    explicit AppAnalyticsAdapter(const rx::Observable<std::shared_ptr<Service>>& appServices);
    ~AppAnalyticsAdapter() override;

    void LogEventWithParameters(const std::string& eventName, const Parameters& parameters) override;
    void SetUserId(const std::string& userId) override;
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogPayment(const std::string& product, double price, const std::string& currency,
                    const std::string& transactionId, bool devBuild) override;
    void Dispose() override;

    bool IsReady() const { return _appServices && !_userId.empty(); }
    const std::shared_ptr<Service>& AppServices() const { return _appServices; }

private:
    void OnAppServices(std::shared_ptr<Service> instance);

    rx::Disposable _appServicesSubscription;
    std::shared_ptr<Service> _appServices;
    std::string _userId;
    // Posted hand-overs check it, so none reaches an adapter that is gone.
    engine::LifeToken _life;
};

class SocialNetworkAnalyticsAdapter final : public Adapter, public IAnalyticsAdapter {
public:
    void LogEventWithParameters(const std::string&, const Parameters&) override {}
    void SetUserId(const std::string& userId) override { _userId = userId; }
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

private:
    std::string _userId;
};

// The attribution service: every SetUserId gives it the developer key, the customer user id and
// the application id, starts it, and sends what was held back.
class AttributionAdapter final : public Adapter, public IAnalyticsAdapter {
public:
    // The developer key is the build setting of this name; the callbacks go to a scene object
    // of the other name.
    static constexpr std::string_view DevKeySetting = "WNX_ATTRIBUTION_DEV_KEY";
    static constexpr std::string_view CallbackObjectName = "AttributionCallbacks";
    static constexpr std::string_view ApplicationId = "com.wnx.arcadelobby";

    void LogEventWithParameters(const std::string& eventName, const Parameters& parameters) override;
    void SetUserId(const std::string& userId) override;
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogPayment(const std::string& product, double price, const std::string& currency,
                    const std::string& transactionId, bool devBuild) override;
    void Dispose() override {}

    bool UserIdSet() const { return userIdSet; }

private:
    bool userIdSet = false;
};

} // namespace Analytics::Adapters
