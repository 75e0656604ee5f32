/*
 * Keeps a list of pending notifications and three call counters in the engine context. Each set or
 * cancel raises its counter, writes a record and then changes the list. Nothing here fires a
 * notification or takes it off the list when its delay passes, so entries stay until cancelled,
 * replaced or reset.
 */
#include "engine/platform/LocalNotifications.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/CallRecorder.h"

#include <algorithm>

namespace engine::platform {

namespace {
constexpr const char* Service = "local_notifications";

struct State {
    std::vector<LocalNotificationRequest> pending;
    int sets = 0;
    int cancels = 0;
    int cancelAlls = 0;
};

State& Current()
{
    return EngineContext::Get<State>();
}

// Removes the entries with this id and keeps the order of the rest; an unknown id changes nothing.
void Forget(int id)
{
    auto& pending = Current().pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [id](const auto& r) { return r.Id == id; }),
                  pending.end());
}
} // namespace

void LocalNotifications::SetNotification(const LocalNotificationRequest& request)
{
    ++Current().sets;
    CallRecorder::Record(Service, "SetNotification",
                         {{"id", request.Id},
                          {"delayMs", request.DelayMilliseconds},
                          {"title", request.Title},
                          {"message", request.Message},
                          {"ticker", request.Ticker},
                          {"sound", request.Sound},
                          {"vibrate", request.Vibrate},
                          {"lights", request.Lights},
                          {"bigIcon", request.BigIconName},
                          {"smallIcon", request.SmallIconName},
                          {"color", request.Color},
                          {"activity", request.ActivityClassName}});
    // Dropping the old entry first keeps ids unique and moves a replaced one to the end: with 1,
    // 2, 3 pending, setting 1 again gives 2, 3, 1.
    Forget(request.Id);
    Current().pending.push_back(request);
}

void LocalNotifications::CancelNotification(int id)
{
    // Counts calls, not removals, so cancelling an id that is not pending is still counted and
    // recorded.
    ++Current().cancels;
    CallRecorder::Record(Service, "CancelNotification", {{"id", id}});
    Forget(id);
}

void LocalNotifications::CancelAllNotifications()
{
    ++Current().cancelAlls;
    CallRecorder::Record(Service, "CancelAllNotifications");
    Current().pending.clear();
}

const std::vector<LocalNotificationRequest>& LocalNotifications::Pending()
{
    // This is the live list, so later calls show through the reference; copy it to compare before
    // and after.
    return Current().pending;
}

int LocalNotifications::SetCount()
{
    return Current().sets;
}

int LocalNotifications::CancelCount()
{
    return Current().cancels;
}

int LocalNotifications::CancelAllCount()
{
    return Current().cancelAlls;
}

} // namespace engine::platform
