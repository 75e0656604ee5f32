/*
 * Events logged before a service can take them wait in a queue and are replayed, oldest first,
 * through the same LogEventWithParameters that takes new ones. The app-analytics adapter is ready
 * once it has both an instance and a user id, which may come in either order; its queue then goes
 * out with the next LogEventWithParameters. The attribution adapter needs only SetUserId, which
 * starts the service and sends the queue itself.
 */
#include "services/AnalyticsAdapters.h"

#include "frame/BuildSettings.h"

#include "engine/core/MainThread.h"
#include "engine/platform/Attribution.h"

namespace Analytics::Adapters {

void Adapter::Enqueue(const std::string& eventName, const Parameters& parameters)
{
    queue.push_back({eventName, parameters});
}

void Adapter::SendEnqueued()
{
    // The items move to a local list because LogEventWithParameters may add to the queue or call
    // back in here during the loop. The nested call returns at once, so the item being replayed
    // goes straight to the service.
    if (queue.empty() || sending) return;
    sending = true;
    std::vector<QueuedItem> items;
    items.swap(queue);
    for (const QueuedItem& item : items) LogEventWithParameters(item.eventName, item.eventParameters);
    sending = false;
}

// ---- AppAnalyticsAdapter ------------------------------------------------------------------------

AppAnalyticsAdapter::AppAnalyticsAdapter(const rx::Observable<std::shared_ptr<Service>>& appServices)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    _appServicesSubscription = appServices.Subscribe([this, alive](const std::shared_ptr<Service>& instance) {
        // A null instance is skipped, so it cannot replace one already received.
        if (!instance) return;
        if (engine::MainThread::IsMainThread()) {
            if (!alive.Expired()) OnAppServices(instance);
            return;
        }
        engine::MainThread::Post([this, alive, instance] {
            if (!alive.Expired()) OnAppServices(instance);
        });
    });
}

AppAnalyticsAdapter::~AppAnalyticsAdapter()
{
    // Ends the token first: a hand-over still waiting on the main thread then finds it expired and
    // leaves this adapter alone.
    _life.End();
    _appServicesSubscription.Dispose();
}

void AppAnalyticsAdapter::OnAppServices(std::shared_ptr<Service> instance)
{
    _appServices = std::move(instance);
    // Catches up on an id that arrived before the instance; otherwise SetUserId passes it on.
    if (!_userId.empty()) _appServices->SetUserId(_userId);
}

void AppAnalyticsAdapter::SetUserId(const std::string& userId)
{
    _userId = userId;
    if (_appServices) _appServices->SetUserId(_userId);
}

void AppAnalyticsAdapter::LogEventWithParameters(const std::string& eventName, const Parameters& parameters)
{
    if (!IsReady()) {
        Enqueue(eventName, parameters);
        return;
    }
    // Older events go first: with A and B queued, logging C sends A, B, C.
    SendEnqueued();
    _appServices->LogEvent(eventName, parameters);
}

void AppAnalyticsAdapter::LogPayment(const std::string& product, double price, const std::string& currency,
                                     const std::string& transactionId, bool devBuild)
{
    const Parameters parameters{{"price", ParamText::Of(price)},
                                {"product", product},
                                {"currency", currency},
                                {"transactionId", transactionId},
                                {"devBuild", ParamText::Of(devBuild)}};
    // A held purchase is queued under the same name and parameters as a direct one, so its later
    // replay looks no different.
    if (!IsReady()) {
        Enqueue("purchase", parameters);
        return;
    }
    _appServices->LogEvent("purchase", parameters);
}

void AppAnalyticsAdapter::Dispose()
{
    _appServicesSubscription.Dispose();
}

// ---- AttributionAdapter --------------------------------------------------------------------------

void AttributionAdapter::SetUserId(const std::string& userId)
{
    // Must be set before SendEnqueued, or the replayed events would land in the queue again. The
    // queue goes last, once the service has its ids and is started.
    userIdSet = true;
    using engine::platform::Attribution;
    const std::string devKey = BuildSettings::Get(DevKeySetting).value_or(std::string());
    Attribution::SetDevKey(devKey);
    Attribution::SetCustomerUserId(userId);
    Attribution::SetAppId(ApplicationId);
    Attribution::InitSdk(devKey, CallbackObjectName);
    SendEnqueued();
}

void AttributionAdapter::LogEventWithParameters(const std::string& eventName, const Parameters& parameters)
{
    if (!userIdSet) {
        Enqueue(eventName, parameters);
        return;
    }
    engine::platform::Attribution::SendEvent(eventName, parameters);
}

void AttributionAdapter::LogPayment(const std::string& product, double price, const std::string& currency,
                                    const std::string& transactionId, bool devBuild)
{
    const Parameters parameters{{"af_price", ParamText::Of(price)},
                                {"af_content_id", product},
                                {"af_currency", currency},
                                {"transactionId", transactionId},
                                {"devBuild", ParamText::Of(devBuild)}};
    if (!userIdSet) {
        Enqueue("af_purchase", parameters);
        return;
    }
    engine::platform::Attribution::SendEvent("af_purchase", parameters);
}

} // namespace Analytics::Adapters
