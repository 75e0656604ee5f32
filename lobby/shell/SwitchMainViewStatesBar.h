#pragma once
// The lobby's tab bar and the small components around it: the tab bar chooses the part the
// lobby opens on (a scene parameter when coming back from a minigame, else its animator's
// default), keeps its animator's "Active" equal to the current part, and is the one way buttons
// switch parts. A state button makes any button a part switch; the sticky bar stays put while
// the lobby slides between the parts it belongs to and rides with a part otherwise; a popup
// button opens a popup by its class name.

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/shell/MainUIView.h"
#include "server/model/JsonValue.h"

#include <string>
#include <string_view>
#include <tuple>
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

    struct Data {
        engine::Ref<engine::Animator> animator;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void SetState(PartTypes partType, std::string_view openType);
    // Bound to the tab buttons.
    void SetState(int partIndex) { SetState(static_cast<PartTypes>(partIndex), TapOpenType); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

private:
    void SetActive(PartTypes part);

    struct Run {
        MainUIView* mainUiView = nullptr;
        MainUIViewPartsSwitcher* partsSwitcher = nullptr;
    };
    engine::Fresh<Run> run_;
};

// What the editor binds on a tab button: its click calls the tab bar's SetState(int).
class StatesBarTabButton : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Button> button;
        int partIndex = 0;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("partIndex", &Data::partIndex));
        }
    };
    Data data;

    StatesBarTabButton() = default;
    StatesBarTabButton(const StatesBarTabButton& other) = default;

    void OnClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    struct Run {
        SwitchMainViewStatesBar* bar = nullptr;
        engine::Ref<engine::Button> listenedButton{};
    };
    engine::Fresh<Run> run_;
};

class SetMainViewUIStateBehaviour : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Button> button;
        PartTypes partType = PartTypes::Game;
        std::string analyticsEventName;
        std::string partOpenType = "counter";

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("analyticsEventName", &Data::analyticsEventName),
                                   JsonMember("partOpenType", &Data::partOpenType));
        }
    };
    Data data;

    SetMainViewUIStateBehaviour() = default;
    SetMainViewUIStateBehaviour(const SetMainViewUIStateBehaviour& other) = default;

    void OnButtonClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    struct Run {
        SwitchMainViewStatesBar* switchMainViewStatesBar = nullptr;
        Audio::SoundManager* soundManager = nullptr;
        Analytics::AnalyticsAggregator* analyticsAdapter = nullptr;
        engine::Ref<engine::Button> listenedButton{};
    };
    engine::Fresh<Run> run_;
};

class StickyBar : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::GameObject> controlRoot;
        std::vector<PartTypes> validParts;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    StickyBar() = default;
    StickyBar(const StickyBar& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    bool IsValid(PartTypes part) const;

    struct Run {
        MainUIViewPartsSwitcher* mainUiViewPartsSwitcher = nullptr;
        engine::Ref<engine::RectTransform> selfRectTransform{};
    };
    engine::Fresh<Run> run_;
};

class ShowPopupButton : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        std::string popupTypeName;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("popupTypeName", &Data::popupTypeName));
        }
    };
    Data data;

    ShowPopupButton() = default;
    ShowPopupButton(const ShowPopupButton& other) = default;

    void OnShowOverlayClick();
    void OnShowInsteadClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    struct Run {
        UIManager* uiManager = nullptr;
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
