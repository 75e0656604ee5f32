#include "services/SessionTracker.h"

#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

namespace Analytics {

SessionTracker* SessionTracker::Create(std::shared_ptr<AnalyticsAggregator> analytics)
{
    auto* tracker = engine::GameObject::Create("SessionTracker")->AddComponent<SessionTracker>();
    tracker->Init(std::move(analytics));
    return tracker;
}

namespace {
float Now() { return float(engine::Time::RealtimeSinceStartup()); }

struct SessionCounts {
    int onlineNotifications = 0;
};
} // namespace

int SessionTracker::OnlineNotificationCount()
{
    return engine::EngineContext::Get<SessionCounts>().onlineNotifications;
}
void SessionTracker::CountOnlineNotification()
{
    ++engine::EngineContext::Get<SessionCounts>().onlineNotifications;
}

void SessionTracker::Awake()
{
    engine::Object::DontDestroyOnLoad(GetGameObject());
    // If the application starts without focus, the first stretch away counts from here.
    _startedAt = _pausedAt = Now();
    _hasFocus = engine::Application::IsFocused();
}

void SessionTracker::OnApplicationFocus(bool hasFocus)
{
    const float now = Now();
    // A repeated loss of focus would move _pausedAt forward and lose time already spent away.
    if (hasFocus == _hasFocus) return;
    _hasFocus = hasFocus;
    if (hasFocus)
        _pausedTime += now - _pausedAt;
    else
        _pausedAt = now;
}

float SessionTracker::PausedUntil(float now) const
{
    return _hasFocus ? _pausedTime : _pausedTime + (now - _pausedAt);
}

float SessionTracker::GetPlayTime() const
{
    const float now = Now();
    return (now - _startedAt) - PausedUntil(now);
}

float SessionTracker::PausedTime() const { return PausedUntil(Now()); }

void SessionTracker::OnDestroy()
{
    if (!_analyticsAggregator) return;
    const int notifications = OnlineNotificationCount();
    // The session runs until now, not only to the last focus change.
    const float now = Now();
    _pausedTime = PausedUntil(now);
    _pausedAt = now;
    _playTime = now - _startedAt;
    _analyticsAggregator->GetEvent(AnalyticsConsts::SESSION_END)
        .AddParam(AnalyticsConsts::SESSION_PLAY_TIME, _playTime - _pausedTime)
        .AddParam(AnalyticsConsts::SESSION_OUT_OF_FOCUS_TIME, _pausedTime)
        .AddParam(AnalyticsConsts::ONLINE_NOTIFICATION_COUNT, notifications)
        .Send();
}

} // namespace Analytics
