#pragma once
// The column of dots beside the Game part's list, one per start button in the same order,
// coloured by the kind of game. Exactly one game is in focus: its pip is enlarged and its start
// button marked focused, so that a press on it starts the game. The end of a drag glides the list
// to the game whose slot holds the position; a press on a pip, or a request from another view,
// glides to that pip's game.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "frame/ExtendedComponent.h"
#include "frame/ScrollList.h"
#include "server/model/JsonValue.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <tuple>
#include <vector>

namespace Lobby::Shell {

class MainViewPipScroll;
class StartMinigameButton;

class PipButton : public ExtendedComponent {
public:
    struct Data {
        engine::Ref<StartMinigameButton> minigameButton;
        float centerPos = 0.f;
        engine::Ref<engine::Image> button;
        float timeModScroll = 5.f;
        float timeModButton = 10.f;
        engine::Color colorChallenge = engine::Color(1.f, 0.78f, 0.2f, 1.f);
        engine::Color colorArcade = engine::Color(0.4f, 0.8f, 1.f, 1.f);
        glm::vec3 sizeBase{0.8f};
        glm::vec3 sizeFocus{1.3f};
        engine::Ref<MainViewPipScroll> pipScrollParent;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("centerPos", &Data::centerPos),
                                   JsonMember("timeModScroll", &Data::timeModScroll),
                                   JsonMember("timeModButton", &Data::timeModButton),
                                   JsonMember("sizeBase", &Data::sizeBase), JsonMember("sizeFocus", &Data::sizeFocus));
        }
    };
    Data data;

    StartMinigameButton* minigameButton() const { return data.minigameButton.Get(); }
    float CenterPos() const { return data.centerPos; }
    void SetCenterPos(float centre) { data.centerPos = centre; }

    // The pip's own press (bound to its button).
    void OnPressed() { PipButtonPressed(false); }
    void PipButtonPressed(bool isScroll) { PipButtonPressed(isScroll, nullptr); }
    void PipButtonPressed(bool isScroll, std::function<void()> pOnScrollComplete);
    void SetPipVisual(StartMinigameButton* gameButtonInstance, bool isChallenge, engine::ScrollRect* scrollRect);
    void SetFocus();
    void ResetFocus();

    void Awake() override;

private:
    struct Run {
        engine::Ref<engine::ScrollRect> scrollRect;
    };
    engine::Fresh<Run> run_;
};

class MainViewPipScroll : public ExtendedComponent {
public:
    struct Data {
        engine::Ref<PipButton> pipButton;
        float pipOffset = 0.1f;
        engine::Ref<engine::ScrollRect> scrollRect;
        float topScroll = 1.f;
        float bottomScroll = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("pipOffset", &Data::pipOffset), JsonMember("topScroll", &Data::topScroll),
                                   JsonMember("bottomScroll", &Data::bottomScroll));
        }
    };
    Data data;
    // How close a glide must come to its target to land on it.
    static constexpr float GlideTolerance = 0.01f;

    MainViewPipScroll() = default;
    // The editor data; a copy has no pips yet.
    MainViewPipScroll(const MainViewPipScroll& other) = default;

    // Rebuilds the pips for the buttons, then glides to the first game and focuses it.
    void OnListUpdated(const std::vector<StartMinigameButton*>& pButtonList);
    // Nothing when no pip belongs to the button or its pip is already in focus.
    void ScrollToButton(StartMinigameButton* pButton, std::function<void()> onComplete);
    void UpdateScrollVal(glm::vec2 pScrollPos);
    void DragEnd();
    // The pips of every start button in the scene, by their place among their siblings.
    void CreatePipScroll();
    void ResetScrollview();

    const std::vector<engine::Ref<PipButton>>& Pips() const { return run_.instantiatedPips; }
    // Per pip: (upper, lower) bound of its slot in scroll positions.
    const std::vector<glm::vec2>& PipValRange() const { return run_.pipValRange; }
    PipButton* FocusPip() const { return run_.focusPip.Get(); }
    float TargetScrollPos() const { return run_.targetScrollPos; }
    int RunningGlides() const { return static_cast<int>(run_.glides.size()); }

    void Awake() override;
    void OnEnable() override;

private:
    friend class PipButton;
    void Rebuild(const std::vector<StartMinigameButton*>& buttons);
    void ComputeSlots();
    void GlideTo(PipButton* pip, float rate, std::function<void()> onComplete);
    void StepGlides();
    void OnDestroy() override;

    struct Glide {
        float rate = 0.f;
        std::function<void()> onComplete;
    };
    void ApplyFocusRule(float y);

    struct Run {
        std::vector<engine::Ref<StartMinigameButton>> activeGameButtonList{};
        bool pipScrollCreateActive = false;
        engine::Ref<ScrollDragHandler> scrollDragHandler{};
        std::vector<engine::Ref<PipButton>> instantiatedPips{};
        float pipVal = 0.f;
        int previousPipIndex = 0;
        std::vector<glm::vec2> pipValRange{};
        engine::Ref<PipButton> focusPip{};
        glm::vec2 scrollPos{0.f, 1.f};
        float targetScrollPos = 1.f;
        std::vector<Glide> glides{};
        rx::Disposable glideStream{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
