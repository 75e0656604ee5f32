#pragma once
// Named text styles for labels: font, sizes, colour, font style and effects, with variants per
// language; read from data files (one per style) under the resource folder "TextStyles".

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Font.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

struct EffectSettings {
    engine::Color effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 effectDistance{1.f, -1.f};
    bool useGraphicAlpha = true;
};

struct GradientSetting {
    engine::Color topColor = engine::Color::Black();
    engine::Color bottomColor = engine::Color::White();
};

struct TextStyleItem {
    int minFontSize = 20;
    int maxFontSize = 25;
    engine::Ref<engine::Font> font; // none: the built-in font
    engine::FontStyle fontStyle = engine::FontStyle::Normal;
    engine::Color fontColor = engine::Color::White();
    bool isUseShadow = false;
    EffectSettings shadowSettings;
    bool isUseOutline = false;
    EffectSettings outlineSettings;
    bool isUseGradient = false;
    GradientSetting gradientSettings;
};

struct LocalizationStylePair {
    std::string language;
    TextStyleItem style;
};

struct TextStyle {
    TextStyleItem defaultStyle;
    std::vector<LocalizationStylePair> localizationStyle;

    // The item of the first pair whose language is exactly `language`, else the default.
    const TextStyleItem& GetTextStyleItem(std::string_view language) const;
    TextStyleItem& GetTextStyleItem(std::string_view language);

    // Reads a style data file; false (with `error` set, `style` untouched) when it is not one.
    // Members that are missing keep their defaults.
    static bool FromJson(std::string_view json, TextStyle& style, std::string* error = nullptr);
};

// The settings asset of one style; its name is the style's name.
class TextStyleAsset : public engine::Object {
public:
    explicit TextStyleAsset(std::string name, TextStyle s = {}) : Object(std::move(name)), style(std::move(s)) {}
    TextStyle style;
};
