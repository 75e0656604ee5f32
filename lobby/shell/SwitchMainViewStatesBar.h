#pragma once
// The lobby's tab bar and the small components around it: the tab bar chooses the part the
// lobby opens on (a scene parameter when coming back from a minigame, else its animator's
// default), keeps its animator's "Active" equal to the current part, and is the one way buttons
// switch parts. A state button makes any button a part switch; the sticky bar stays put while
// the lobby slides between the parts it belongs to and rides with a part otherwise; a popup
// button opens a popup by its class name.

#include "engine/core/Fresh.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/shell/MainUIView.h"

#include <string>
#include <string_view>
#include <vector>

class UIManager;
namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}

namespace Lobby::Shell {

class MainUIViewPartsSwitcher;

class SwitchMainViewStatesBar : public ExtendedComponent,
                                public MinigameCommons::IDependency,
                                public MinigameCommons::ITypeProvider {
public:
    static constexpr std::string_view ActiveParameter = "Active";
    static constexpr std::string_view StartOpenType = "start";
    static constexpr std::string_view FromMinigameOpenType = "from_minigame";
    static constexpr std::string_view TapOpenType = "tap";

    // The lobby scene parameter naming the part to open.
    class DIParams {
    public:
        PartTypes InitialPart = PartTypes::Game;
    };

    engine::Ref<engine::Animator> _animator;

    void SetState(PartTypes partType, std::string_view openType);
    // Bound to the tab buttons.
    void SetState(int partIndex) { SetState(static_cast<PartTypes>(partIndex), TapOpenType); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

private:
    void SetActive(PartTypes part);

    MainUIView* _mainUiView = nullptr;
    MainUIViewPartsSwitcher* _partsSwitcher = nullptr;
};

// What the editor binds on a tab button: its click calls the tab bar's SetState(int).
class StatesBarTabButton : public engine::Component, public MinigameCommons::IDependency {
public:
    engine::Ref<engine::Button> _button;
    int _partIndex = 0;

    StatesBarTabButton() = default;
    StatesBarTabButton(const StatesBarTabButton& other) = default;

    void OnClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    engine::Fresh<SwitchMainViewStatesBar*> _bar;
    engine::Fresh<engine::Ref<engine::Button>> _listenedButton;
};

class SetMainViewUIStateBehaviour : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    engine::Ref<engine::Button> _button;
    PartTypes _partType = PartTypes::Game;
    std::string _analyticsEventName;
    std::string _partOpenType = "counter";

    SetMainViewUIStateBehaviour() = default;
    SetMainViewUIStateBehaviour(const SetMainViewUIStateBehaviour& other) = default;

    void OnButtonClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    engine::Fresh<SwitchMainViewStatesBar*> _switchMainViewStatesBar;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<engine::Ref<engine::Button>> _listenedButton;
};

class StickyBar : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    engine::Ref<engine::GameObject> _controlRoot;
    std::vector<PartTypes> _validParts;

    StickyBar() = default;
    StickyBar(const StickyBar& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    bool IsValid(PartTypes part) const;

    engine::Fresh<MainUIViewPartsSwitcher*> _mainUiViewPartsSwitcher;
    engine::Fresh<engine::Ref<engine::RectTransform>> _selfRectTransform;
};

class ShowPopupButton : public engine::Component, public MinigameCommons::IDependency {
public:
    std::string popupTypeName;

    ShowPopupButton() = default;
    ShowPopupButton(const ShowPopupButton& other) = default;

    void OnShowOverlayClick();
    void OnShowInsteadClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    engine::Fresh<UIManager*> uiManager;
};

} // namespace Lobby::Shell
