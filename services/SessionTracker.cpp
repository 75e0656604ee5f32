#include "services/SessionTracker.h"

#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"

#include "engine/core/Time.h"

namespace Analytics {

SessionTracker* SessionTracker::Create(std::shared_ptr<AnalyticsAggregator> analytics)
{
    auto* tracker = engine::GameObject::Create("SessionTracker")->AddComponent<SessionTracker>();
    tracker->Init(std::move(analytics));
    return tracker;
}

void SessionTracker::Awake()
{
    engine::Object::DontDestroyOnLoad(GetGameObject());
}

void SessionTracker::OnApplicationFocus(bool hasFocus)
{
    const float now = float(engine::Time::RealtimeSinceStartup());
    _playTime = now;
    if (hasFocus)
        _pausedTime += now - _pausedAt;
    else
        _pausedAt = now;
}

void SessionTracker::OnDestroy()
{
    if (!_analyticsAggregator) return;
    const int notifications = OnlineNotificationCount ? OnlineNotificationCount() : 0;
    _analyticsAggregator->GetEvent(AnalyticsConsts::SESSION_END)
        .AddParam(AnalyticsConsts::SESSION_PLAY_TIME, _playTime - _pausedTime)
        .AddParam(AnalyticsConsts::SESSION_OUT_OF_FOCUS_TIME, _pausedTime)
        .AddParam(AnalyticsConsts::ONLINE_NOTIFICATION_COUNT, notifications)
        .Send();
}

} // namespace Analytics
