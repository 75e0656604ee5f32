#pragma once
// Replacing the font of every label under an object: by font, or by name and style from the
// resource folder ("UI/Fonts/{name}/{name}-{style}"); ChangeFont does it for a font and root set
// on the component.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Font.h"

#include <string>
#include <string_view>

class FontSwitcher {
public:
    static constexpr std::string_view FontPathFormat = "UI/Fonts/{0}/{0}-{1}";

    // False (nothing changed) when no font is found at the path.
    static bool SwitchToFont(std::string_view fontName, engine::GameObject* root, engine::FontStyle fontStyle);
    // Every label under `root`, inactive ones included; then every canvas is brought up to date.
    static void SwitchToFont(engine::Font* font, engine::GameObject* root);
    static std::string FontPath(std::string_view fontName, engine::FontStyle fontStyle);
};

class ChangeFont : public engine::Component {
public:
    engine::Ref<engine::Font> font;
    engine::Ref<engine::GameObject> root;

    // Applies `font` under `root` when a root is set.
    void Change();
};
