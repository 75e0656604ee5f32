#pragma once
// Measures a run of the application (time in focus and out of it) and sends "session_end" when
// the run ends.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <memory>

namespace Analytics {

class AnalyticsAggregator;

class SessionTracker : public engine::Component {
public:
    SessionTracker() = default;
    SessionTracker(const SessionTracker&) = delete;
    static constexpr bool CopyStartsFresh = true;

    // The persistent object "SessionTracker" carrying a tracker given `analytics`.
    static SessionTracker* Create(std::shared_ptr<AnalyticsAggregator> analytics);
    // Without an aggregator no end event is sent.
    void Init(std::shared_ptr<AnalyticsAggregator> analytics) { _analyticsAggregator = std::move(analytics); }
    // Time in focus since the session started, up to now.
    float GetPlayTime() const;
    // Time out of focus since the session started, up to now.
    float PausedTime() const;

    // How many online notifications the lobby's ticker showed in this run; an engine reset (a new
    // run) starts again from 0.
    static int OnlineNotificationCount();
    static void CountOnlineNotification();

    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    // The time out of focus including a stretch away that has not ended yet.
    float PausedUntil(float now) const;

    // Real seconds: the session's length when it ended, then the time out of focus and the
    // start of the current stretch away, measured since the application started.
    float _playTime = 0.f;
    float _pausedTime = 0.f;
    float _pausedAt = 0.f;
    // When the session started (the tracker's creation), and whether the application is in
    // focus: a focus gain without a loss before it, as at start-up, is no time away.
    float _startedAt = 0.f;
    bool _hasFocus = true;
    std::shared_ptr<AnalyticsAggregator> _analyticsAggregator;
};

} // namespace Analytics
