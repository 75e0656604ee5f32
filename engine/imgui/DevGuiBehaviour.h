#pragma once
// A component that draws developer GUI: OnGUI runs on every GUI pass while it is enabled and
// active. Derived classes that override OnEnable or OnDisable call these first.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/imgui/DevGui.h"

namespace engine {

class DevGuiBehaviour : public Component {
public:
    virtual void OnGUI() = 0;

    // Passes of a lower order draw first (underneath).
    int GuiOrder() const { return _guiOrder; }
    void SetGuiOrder(int order) { _guiOrder = order; }

    void OnEnable() override
    {
        if (_pass == 0) _pass = DevGui::AddPass([this] { OnGUI(); }, _guiOrder);
    }
    void OnDisable() override
    {
        if (_pass != 0) DevGui::RemovePass(_pass);
        _pass = 0;
    }

protected:
    DevGuiBehaviour() = default;
    DevGuiBehaviour(const DevGuiBehaviour& other) = default;

private:
    int _guiOrder = 0;
    Fresh<DevGui::PassId> _pass;
};

} // namespace engine
