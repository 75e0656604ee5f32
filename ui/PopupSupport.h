#pragma once
// Small components that popups carry for the popup stack: the delay of the background fade, and
// a switch that makes a popup's graphic ignore or catch touches.

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

// Placed on a popup: the fade behind it starts darkening only after `delay` seconds.
class BackgroundFadeSettings : public engine::Component {
public:
    float delay = 1.f;

    BackgroundFadeSettings() = default;
    BackgroundFadeSettings(const BackgroundFadeSettings& other) = default;
};

class GUITouchBlockSwitcher : public engine::Component {
public:
    // The graphic on its own object (taken on creation when not set).
    engine::Ref<engine::Graphic> graphicObj;

    GUITouchBlockSwitcher() = default;
    GUITouchBlockSwitcher(const GUITouchBlockSwitcher& other) = default;

    void Awake() override
    {
        if (!graphicObj) graphicObj = GetComponent<engine::Graphic>();
    }
    void DisableRaycast()
    {
        if (engine::Graphic* g = graphicObj.Get()) g->SetRaycastTarget(false);
    }
    void EnableRaycast()
    {
        if (engine::Graphic* g = graphicObj.Get()) g->SetRaycastTarget(true);
    }
};
