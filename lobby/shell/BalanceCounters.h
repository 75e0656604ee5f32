#pragma once
// The top bar's balance counters (tickets, training tickets, spins) and the player-name labels.
// Each counter is a fly-to target: it shows the player's balance minus what is still flying into
// it, and is found through the container under its own class by whatever flies rewards.
//
// They read the lobby's UserController from the scene's container (the server context binds it
// there; tests bind one built against the local test server).

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "ui/MovingPoint.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Lobby::Logic {
class UserController;
}

namespace Lobby::Shell {

class TicketsCountBehaviour : public IntMovingPointsReceptacle, public MinigameCommons::ITypeProvider {
public:
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override;
};

class TrainingTicketsCountBehaviour : public IntMovingPointsReceptacle, public MinigameCommons::ITypeProvider {
public:
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override;
};

class SpinsCountBehaviour : public IntMovingPointsReceptacle, public MinigameCommons::ITypeProvider {
public:
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override;
};

// Shows the player's display name: the nickname, else the "default_nickname" term with the id.
class PlayerNameBehaviour : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> name;
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

class UserNameView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> userName;
    };
    Data data;

    void OnNameChange(std::string_view nick, std::int32_t id);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

} // namespace Lobby::Shell
