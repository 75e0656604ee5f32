#pragma once
// Sends the install event once per installation, telling whether the account is new.

#include "engine/core/Component.h"
#include "frame/Dependency.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace Analytics {

// The server's clock as this component needs it; the server-time service offers it.
class IServerClock {
public:
    virtual ~IServerClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
};

// When the logged-in account was created (nothing when unknown); the user service offers it.
class IAccountCreationTime {
public:
    virtual ~IAccountCreationTime() = default;
    virtual std::optional<std::chrono::system_clock::time_point> InsertedAt() const = 0;
};

class GamesLauncher : public engine::Component, public MinigameCommons::IDependency {
public:
    static constexpr int NEW_PLAYER_MINUTES_THRESHOLD = 2;
    static constexpr std::string_view FirstLaunchKey = "first_launch";

    // Once per installation: notes the install and sends "install_day" with "is_new_user" (the
    // account is younger than the threshold by the server's clock). An account whose creation
    // time is unknown counts as not new.
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

} // namespace Analytics
