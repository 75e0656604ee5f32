#pragma once
// The column of dots beside the Game part's list, one per start button in the same order,
// coloured by the kind of game. Exactly one game is in focus: its pip is enlarged and its start
// button marked focused, so that a press on it starts the game. The end of a drag glides the list
// to the game whose slot holds the position; a press on a pip, or a request from another view,
// glides to that pip's game.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "frame/ScrollList.h"
#include "frame/ExtendedComponent.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <vector>


namespace Lobby::Shell {

class MainViewPipScroll;
class StartMinigameButton;

class PipButton : public ExtendedComponent {
public:
    engine::Ref<StartMinigameButton> _minigameButton;
    float _centerPos = 0.f;
    engine::Ref<engine::Image> _button;
    float _timeModScroll = 5.f;
    float _timeModButton = 10.f;
    engine::Color _colorChallenge = engine::Color(1.f, 0.78f, 0.2f, 1.f);
    engine::Color _colorArcade = engine::Color(0.4f, 0.8f, 1.f, 1.f);
    glm::vec3 _sizeBase{0.8f};
    glm::vec3 _sizeFocus{1.3f};
    engine::Ref<MainViewPipScroll> _pipScrollParent;

    StartMinigameButton* minigameButton() const { return _minigameButton.Get(); }
    float CenterPos() const { return _centerPos; }
    void SetCenterPos(float centre) { _centerPos = centre; }

    // The pip's own press (bound to its button).
    void OnPressed() { PipButtonPressed(false); }
    void PipButtonPressed(bool isScroll) { PipButtonPressed(isScroll, nullptr); }
    void PipButtonPressed(bool isScroll, std::function<void()> pOnScrollComplete);
    void SetPipVisual(StartMinigameButton* gameButtonInstance, bool isChallenge, engine::ScrollRect* scrollRect);
    void SetFocus();
    void ResetFocus();

    void Awake() override;

private:
    engine::Ref<engine::ScrollRect> _scrollRect;
};

class MainViewPipScroll : public ExtendedComponent {
public:
    engine::Ref<PipButton> _pipButton;
    float _pipOffset = 0.1f;
    engine::Ref<engine::ScrollRect> _scrollRect;
    float _topScroll = 1.f;
    float _bottomScroll = 0.f;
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

    const std::vector<engine::Ref<PipButton>>& Pips() const { return _instantiatedPips; }
    // Per pip: (upper, lower) bound of its slot in scroll positions.
    const std::vector<glm::vec2>& PipValRange() const { return _pipValRange; }
    PipButton* FocusPip() const { return _focusPip.Get(); }
    float TargetScrollPos() const { return _targetScrollPos; }
    int RunningGlides() const { return static_cast<int>(_glides.size()); }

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

    engine::Fresh<std::vector<engine::Ref<StartMinigameButton>>> _activeGameButtonList;
    engine::Fresh<bool> _pipScrollCreateActive;
    engine::Fresh<engine::Ref<ScrollDragHandler>> _scrollDragHandler;
    engine::Fresh<std::vector<engine::Ref<PipButton>>> _instantiatedPips;
    engine::Fresh<float> _pipVal;
    engine::Fresh<int> _previousPipIndex;
    engine::Fresh<std::vector<glm::vec2>> _pipValRange;
    engine::Fresh<engine::Ref<PipButton>> _focusPip;
    engine::Fresh<glm::vec2, engine::Real(0.f), engine::Real(1.f)> _scrollPos;
    engine::Fresh<float, engine::Real(1.f)> _targetScrollPos;
    engine::Fresh<std::vector<Glide>> _glides;
    engine::Fresh<rx::Disposable> _glideStream;
};

} // namespace Lobby::Shell
