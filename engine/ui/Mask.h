#pragma once
// Clipping: everything drawn below a Mask or a RectMask2D is cut to that object's rect on screen
// (a rotated rect clips to its screen bounds), and touches outside it do not reach what is cut
// off. A Mask uses the graphic on its object as the clip shape and can hide that graphic; a
// RectMask2D needs no graphic. Disabling either stops the clipping.

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Mask : public UIBehaviour {
public:
    Mask() = default;
    Mask(const Mask& other) = default;

    void OnEnable() override;
    void OnDisable() override;

    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show);

private:
    bool _showMaskGraphic = true;
};

class RectMask2D : public UIBehaviour {
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D& other) = default;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
