#pragma once
// The receptacle for boosters: a bar that slides in with the booster's icon, name and count,
// counts up as pieces land and slides out a moment after the last one.

#include "engine/core/Fresh.h"
#include "engine/ui/Image.h"
#include "server/model/JsonValue.h"
#include "ui/MovingPoint.h"

namespace Lobby::Model::Generated {
class BalanceReactive;
class Configuration;
} // namespace Lobby::Model::Generated

// What the bar needs of the lobby's user controller: the player's balance mirror. The lobby's
// controller is bound in the scene's container under this type.
class IUserBalanceSource {
public:
    virtual ~IUserBalanceSource() = default;
    virtual Lobby::Model::Generated::BalanceReactive* UserBalance() = 0;
};

class BoostersCollectBar : public MovingPointsReceptacle, public MinigameCommons::ITypeProvider {
public:
    // Beside the receptacle's sounds and target in MovingPointsReceptacle::data.
    struct Data {
        engine::Ref<MBTweenAnimation> _showAnimation;
        engine::Ref<engine::Animation> _bounceAnimation;
        engine::Ref<engine::ParticleSystem> _bounceParticles;
        engine::Ref<engine::Image> _iconImage;
        engine::Ref<engine::Text> _countLabel;
        engine::Ref<engine::Text> _boosterName;
        engine::Ref<engine::Text> _minigameName;
        float _secondsDelayBeforeClosing = 1.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("secondsDelayBeforeClosing", &Data::_secondsDelayBeforeClosing));
        }
    };
    Data data;

    BoostersCollectBar() = default;
    BoostersCollectBar(const BoostersCollectBar& other) = default;

    int Count() const { return run_.count; }
    bool IsClosing() const { return run_.hideCo.IsRunning(); }

    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void Dispose() override;

protected:
    void OnSubmit(MovingPoint* point) override;
    void OnPieceComplete(int pieceDelta) override;

private:
    void UpdateLabel();
    void RecalculateIcon(const std::string& minigame, const std::string& booster);
    engine::Routine WaitAndCloseCorr();

    struct Run {
        int count = 0;
        IUserBalanceSource* userController = nullptr;
        const Lobby::Model::Generated::Configuration* configuration = nullptr;
        rx::CompositeDisposable boosterCountDisposable;
        engine::RoutineHandle hideCo;
    };
    engine::Fresh<Run> run_;
};
