#pragma once
// Text in the world: a line (or lines, split at '\n') of glyphs from the font atlas, laid out in
// its object's x-y plane (x right, y up, read from the side its forward axis points away from)
// and drawn by the back end with the scene's transparent things. One font pixel is
// characterSize / 10 world units, so a 13-pixel line is 1.3 units tall at characterSize 1.

#include "engine/core/Component.h"
#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

class Font;

class TextMesh : public Component {
public:
    // Where the text block sits against the object's origin, and its lines within the block.
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    enum class Alignment { Left, Center, Right };

    TextMesh() = default;
    TextMesh(const TextMesh& other) = default;

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    // The code points of Text(), decoded once when it is set.
    const std::u32string& Characters() const { return _chars; }

    Color color = Color::White();
    // Pixels of the font; 0: 13.
    int fontSize = 0;
    float characterSize = 1.f;
    // Extra distance between baselines, as a factor of the font's line height.
    float lineSpacing = 1.f;
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    // Null: the default font.
    Font* font = nullptr;

    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : 13; }
    // World units of one font pixel.
    float PixelWorldSize() const { return characterSize * 0.1f; }

    void OnEnable() override;
    void OnDisable() override;
    // Enabled texts on active objects, in the order they were enabled.
    static const std::vector<TextMesh*>& AllTextMeshes();

private:
    std::string _text;
    std::u32string _chars;
};

} // namespace engine
