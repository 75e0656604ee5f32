#pragma once
// The settings screens of the lobby: the settings popup (opened from the top bar's settings
// button), the language popup and the support form (opened from the settings popup), on the
// scene's popup stack; and the label that shows a term in the current language.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "server/model/JsonValue.h"

#include <string>
#include <tuple>

class UIManager;

namespace Lobby::Shell {
struct LobbyLayout;
}

namespace Lobby::Screens {

// Shows the translation of `_term` while enabled, again after every language change.
class LocalizedTermLabel : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Text> label;
        std::string term;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("term", &Data::term));
        }
    };
    Data data;

    LocalizedTermLabel() = default;
    LocalizedTermLabel(const LocalizedTermLabel& other) = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void Render();

private:
    struct Run {
        engine::Event<>::Id localizeListener{};
    };
    engine::Fresh<Run> run_;
};

// Adds the three popups to the lobby's popup stack and the settings button to the top bar.
void BuildSettingsScreens(const Shell::LobbyLayout& layout);

} // namespace Lobby::Screens
