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

    // The persistent object "SessionTracker" carrying a tracker given `analytics`.
    static SessionTracker* Create(std::shared_ptr<AnalyticsAggregator> analytics);
    // Without an aggregator no end event is sent.
    void Init(std::shared_ptr<AnalyticsAggregator> analytics) { _analyticsAggregator = std::move(analytics); }
    float GetPlayTime() const { return _playTime - _pausedTime; }
    float PausedTime() const { return _pausedTime; }

    // How many online notifications the lobby's ticker showed in this run; the ticker installs it
    // (none installed: 0).
    static inline std::function<int()> OnlineNotificationCount;

    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    // Real seconds since the application started.
    float _playTime = 0.f;
    float _pausedTime = 0.f;
    float _pausedAt = 0.f;
    std::shared_ptr<AnalyticsAggregator> _analyticsAggregator;
};

} // namespace Analytics
