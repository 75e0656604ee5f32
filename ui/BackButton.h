#pragma once
// Closes the top popup of the scene's stack when clicked (the back button, and the background
// fade behind each stacked popup); without a UIManager it hides the popup it sits in.

#include "engine/core/Component.h"
#include "frame/Dependency.h"

#include <string>

class UIManager;

class BackButton : public engine::Component, public MinigameCommons::IDependency {
public:
    // What the manager passes to the popup asking whether it may close.
    std::string closeSource = "BackButton";
    engine::Ref<UIManager> uiManager;

    BackButton() = default;
    BackButton(const BackButton& other) = default;

    // Bound to buttons' clicks; nothing while the component is disabled.
    void OnClick();
    void OnCloseAllClick();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};
