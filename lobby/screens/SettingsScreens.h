#pragma once
// The settings screens of the lobby: the settings popup (opened from the top bar's settings
// button), the language popup and the support form (opened from the settings popup), on the
// scene's popup stack; and the label that shows a term in the current language.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>

class UIManager;

namespace Lobby::Shell {
struct LobbyLayout;
}

namespace Lobby::Screens {

// Shows the translation of `_term` while enabled, again after every language change.
class LocalizedTermLabel : public engine::Component {
public:
    engine::Ref<engine::Text> _label;
    std::string _term;

    LocalizedTermLabel() = default;
    LocalizedTermLabel(const LocalizedTermLabel& other) = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void Render();

private:
    engine::Fresh<engine::Event<>::Id> _localizeListener;
};

// Adds the three popups to the lobby's popup stack and the settings button to the top bar.
void BuildSettingsScreens(const Shell::LobbyLayout& layout);

} // namespace Lobby::Screens
