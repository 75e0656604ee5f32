/*
 * Builds a font path from name and style, loads it through FontAssets, and hands the font to the
 * labels under a root.
 */
#include "services/FontSwitcher.h"

#include "services/FontAssets.h"
#include "services/StringHelper.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {
// These names become the end of the resource path, so they must match the font files' names.
const char* StyleName(engine::FontStyle style)
{
    switch (style) {
    case engine::FontStyle::Bold: return "Bold";
    case engine::FontStyle::Italic: return "Italic";
    case engine::FontStyle::BoldAndItalic: return "BoldAndItalic";
    case engine::FontStyle::Normal: break;
    }
    return "Normal";
}
} // namespace

// A font "Sample" in bold gives "UI/Fonts/Sample/Sample-Bold"; the name is used twice.
std::string FontSwitcher::FontPath(std::string_view fontName, engine::FontStyle fontStyle)
{
    return StringHelper::Format(FontPathFormat, {fontName, StyleName(fontStyle)});
}

bool FontSwitcher::SwitchToFont(std::string_view fontName, engine::GameObject* root, engine::FontStyle fontStyle)
{
    engine::Font* font = FontAssets::Load(FontPath(fontName, fontStyle));
    // Leaves before any label is touched, so a failed load keeps the old fonts.
    if (!font) return false;
    SwitchToFont(font, root);
    return true;
}

void FontSwitcher::SwitchToFont(engine::Font* font, engine::GameObject* root)
{
    if (!root) return;
    for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(true)) label->SetFont(font);
    engine::Canvas::ForceUpdateCanvases();
}

void ChangeFont::Change()
{
    if (root) FontSwitcher::SwitchToFont(font.Get(), root.Get());
}
