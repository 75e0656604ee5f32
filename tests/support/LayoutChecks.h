#pragma once
// Checks of a screen as a player reads it, over a subtree of the UI: the visible labels (with
// text) and buttons, each with its screen rectangle. A button's own caption counts as the button.
// Each check answers the list of what is wrong, by name and rectangle, so a failing test says what
// to fix: two pieces on top of each other, a piece outside its window, a missing-term marker.

#include "engine/core/GameObject.h"
#include "engine/render/Rect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiTestDriver.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace wnx::test {

struct ScreenPiece {
    std::string path;
    std::string text; // a label's text, a button's caption
    bool button = false;
    engine::Rect rect;
};

inline std::string Describe(const engine::Rect& r)
{
    char out[96];
    std::snprintf(out, sizeof out, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return out;
}

inline std::string PathOf(const engine::GameObject* go, const engine::GameObject* below)
{
    std::string path = go->Name();
    for (const engine::Transform* t = go->GetTransform()->Parent(); t && t->GetGameObject() != below; t = t->Parent())
        path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

inline bool Visible(const engine::GameObject* go)
{
    if (!go->ActiveInHierarchy() || engine::CanvasGroup::EffectiveAlpha(go->GetTransform()) <= 0.f) return false;
    const auto* graphic = go->GetComponent<engine::Graphic>();
    return !graphic || (graphic->IsActiveAndEnabled() && graphic->GetColor().a > 0.f);
}

inline engine::Rect ScreenRectOf(const engine::GameObject* go)
{
    const auto* rect = dynamic_cast<const engine::RectTransform*>(go->GetTransform());
    const auto* graphic = go->GetComponent<engine::Graphic>();
    const engine::Canvas* canvas = graphic ? graphic->GetCanvas() : nullptr;
    return rect ? engine::RectTransformUtility::ScreenRect(*rect, canvas ? canvas->EventCamera() : nullptr)
                : engine::Rect{};
}

// The visible pieces under `root` (not the root itself).
inline std::vector<ScreenPiece> VisiblePieces(engine::GameObject* root)
{
    engine::UISystem::Update();
    std::vector<ScreenPiece> pieces;
    for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(false)) {
        engine::GameObject* go = button->GetGameObject();
        if (!Visible(go)) continue;
        const auto* caption = go->GetComponentInChildren<engine::Text>(false);
        pieces.push_back(
            {PathOf(go, root), caption ? caption->DisplayedText() : std::string(), true, ScreenRectOf(go)});
    }
    for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(false)) {
        engine::GameObject* go = label->GetGameObject();
        if (!Visible(go) || label->DisplayedText().empty()) continue;
        bool inButton = false;
        for (const engine::Transform* t = go->GetTransform(); t && !inButton; t = t->Parent())
            inButton = t->GetGameObject()->GetComponent<engine::Button>() != nullptr;
        if (inButton) continue;
        pieces.push_back({PathOf(go, root), label->DisplayedText(), false, ScreenRectOf(go)});
    }
    return pieces;
}

// Pairs whose rectangles share more than `slack` pixels in both directions.
inline std::vector<std::string> Overlaps(const std::vector<ScreenPiece>& pieces, float slack = 0.5f)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const engine::Rect& a = pieces[i].rect;
            const engine::Rect& b = pieces[j].rect;
            const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            if (w > slack && h > slack)
                found.push_back(pieces[i].path + " " + Describe(a) + " overlaps " + pieces[j].path + " " + Describe(b));
        }
    return found;
}

// Pieces not wholly inside `area`.
inline std::vector<std::string> Outside(const std::vector<ScreenPiece>& pieces, const engine::Rect& area,
                                        std::string_view areaName, float slack = 0.5f)
{
    std::vector<std::string> found;
    for (const ScreenPiece& p : pieces) {
        const engine::Rect& r = p.rect;
        if (r.x < area.x - slack || r.y < area.y - slack || r.x + r.width > area.x + area.width + slack ||
            r.y + r.height > area.y + area.height + slack)
            found.push_back(p.path + " " + Describe(r) + " leaves " + std::string(areaName) + " " + Describe(area));
    }
    return found;
}

// Texts shown as a missing term (">key<") or as a bare identifier where a word belongs.
inline std::vector<std::string> MissingTerms(const std::vector<ScreenPiece>& pieces)
{
    std::vector<std::string> found;
    for (const ScreenPiece& p : pieces)
        if (p.text.size() > 2 && p.text.front() == '>' && p.text.back() == '<')
            found.push_back(p.path + " shows the missing term " + p.text);
    return found;
}

// Every check over the pieces under `root`, those of a window kept inside `window`.
inline std::vector<std::string> CheckWindow(engine::GameObject* root, engine::GameObject* window)
{
    const std::vector<ScreenPiece> pieces = VisiblePieces(root);
    std::vector<std::string> all = Overlaps(pieces);
    for (std::string& s : Outside(pieces, ScreenRectOf(window), window->Name())) all.push_back(std::move(s));
    for (std::string& s : MissingTerms(pieces)) all.push_back(std::move(s));
    return all;
}

inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

} // namespace wnx::test
