#pragma once
// The roads a finished run takes out of its scene, as the result popups see them: back to the
// lobby with scene parameters, and another run paid through the lobby's spend-and-launch road.
// The scene's container serves them; without a bound lobby road the game flow controller of the
// container is taken (`GameFlowLobbyRoad`).

#include "frame/SceneParameter.h"

#include <functional>
#include <string_view>
#include <vector>

namespace MinigameCommons {
class GameFlowController;
}

namespace Minigames::Popups {

class IMinigameLobbyRoad {
public:
    virtual ~IMinigameLobbyRoad() = default;
    virtual void ReturnToLobby(std::vector<MinigameCommons::SceneParameter> parameters) = 0;
};

// The spend-and-launch road. `onFail` hears whether a special offer was shown in its place.
class IMinigamePlayAgainRoad {
public:
    using FailAction = std::function<void(bool specialOfferShown)>;
    virtual ~IMinigamePlayAgainRoad() = default;
    virtual void SpentTicketAndPlayMinigame(int scheduledGameId, std::string_view specialOfferPlace, FailAction onFail,
                                            std::string_view buttonType) = 0;
    virtual void SpentTrainingTicketAndPlayMinigame(int scheduledGameId, std::string_view specialOfferPlace,
                                                    FailAction onFail, std::string_view buttonType) = 0;
};

class GameFlowLobbyRoad final : public IMinigameLobbyRoad {
public:
    explicit GameFlowLobbyRoad(MinigameCommons::GameFlowController* flow = nullptr) : _flow(flow) {}
    bool IsBound() const { return _flow != nullptr; }
    void ReturnToLobby(std::vector<MinigameCommons::SceneParameter> parameters) override;

private:
    MinigameCommons::GameFlowController* _flow;
};

} // namespace Minigames::Popups
