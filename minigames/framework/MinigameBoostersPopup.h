#pragma once
// The in-run boosters panel: one button per universal booster of the configuration, showing the
// player's balance, the draining active time and the cooldown seconds, on the side the player
// chose; shown only while the run is active and boosters may act.

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "ui/GUIPopup.h"

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Lobby::Model::Generated {
class ConfigurationReactive;
}
class IUserBalanceSource;

namespace Minigames::Framework {

class MinigameManager;
class MinigameBoosterActor;

class MinigameBoostersPopupItem : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view PressedState = "PowerupButtonPressed";
    static constexpr std::string_view ResetState = "PowerupButtonReset";

    // Template data: the button's parts, wired by the panel's builder.
    struct Data {
        engine::Ref<engine::Button> activationButton;
        engine::Ref<engine::Text> timerText;
        engine::Ref<engine::Text> countText;
        engine::Ref<engine::Image> bonusIconImage;
        engine::Ref<engine::Image> bonusBackImage;
        engine::Ref<engine::GameObject> readyParticlesRoot, activationParticlesRoot, activeParticlesRoot;
        // The booster's name, for a button whose icon alone does not say which booster it is.
        engine::Ref<engine::Text> nameText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    MinigameBoostersPopupItem() = default;
    MinigameBoostersPopupItem(const MinigameBoostersPopupItem& other) = default;

    // Set up right after the container has wired the new button.
    void Init(std::string minigameName, std::string boosterName);
    // The activation: the button's click passes false.
    void ButtonPressHandler(bool freeUse);
    void FreeUse() { ButtonPressHandler(true); }
    // Every followed actor back to Ready, particles stopped.
    virtual void ForceReady(bool isReadyToUse);
    // The free use after a continue, once the run is active again; it runs its whole duration.
    virtual void BoosterUseOnContinue();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void OnEnable() override;

    const std::string& BoosterName() const { return run_.boosterName; }
    bool IsInteractable() const;
    int Counter() const { return run_.counter; }

private:
    void RefreshButtonState();
    void SetIcons();
    void StartEffects();
    void EndEffects();
    void ReadyEffects();
    MinigameBoosterActor* TierZeroActor() const;
    engine::Routine UseOnContinue();
    static void Restart(engine::ParticleSystem* particles);

    // The run's manager, asked of the scene each time: the button outlives the scene's container.
    MinigameManager* Manager() const;

    struct Run {
        engine::Ref<engine::ParticleSystem> readyParticles, activationParticles, activeParticles;
        engine::Ref<engine::Animator> buttonPressed;
        rx::CompositeDisposable activeBoosterDisposable;
        std::vector<std::pair<int, engine::Ref<MinigameBoosterActor>>> boosterActors;
        engine::Ref<MinigameBoosterActor> actor;
        std::string minigameName, boosterName;
        int counter = 0;
        MinigameCommons::ContainerHandle scene;
    };
    engine::Fresh<Run> run_;
};

class MinigameBoostersPopup : public GUIPopup,
                              public MinigameCommons::IDependency,
                              public MinigameCommons::IDependencyStartable {
public:
    static constexpr std::string_view BoosterLocationLeftKey = "booster_location_left";

    // Template data: the button to copy and the two sides it stands on.
    struct Data {
        engine::Ref<engine::GameObject> boosterItemTemplate;
        engine::Ref<engine::RectTransform> boosterItemsLeftRoot, boosterItemsRightRoot;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    MinigameBoostersPopup() = default;
    MinigameBoostersPopup(const MinigameBoostersPopup& other) = default;

    // In creation order.
    const std::vector<engine::Ref<MinigameBoostersPopupItem>>& GetBoosterItems() const { return run_.items; }
    // Null outside the list.
    MinigameBoostersPopupItem* GetBoosterItem(int index) const;
    MinigameBoostersPopupItem* GetBoosterItem(std::string_view boosterName) const;
    // A button made elsewhere (tests, minigames' own panels).
    void AddBoosterItem(MinigameBoostersPopupItem* item) { run_.items.emplace_back(item); }
    void SetBoosterLocation(bool left);
    rx::ReadOnlyReactiveProperty<bool> BoosterLocationLeft() const { return run_.boosterLocationLeft; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    // The buttons, once the run's manager has made its booster actors.
    void DependancyStart() override;

private:
    void Refresh();
    MinigameManager* Manager() const;

    struct Run {
        rx::ReactiveProperty<bool> boosterLocationLeft{true};
        std::vector<engine::Ref<MinigameBoostersPopupItem>> items;
        MinigameCommons::ContainerHandle container;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
