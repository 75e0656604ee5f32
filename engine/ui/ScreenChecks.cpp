#include "engine/ui/ScreenChecks.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/FastCast.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace engine {

namespace {

// Alpha below one step of an 8-bit channel draws nothing a player can see.
constexpr float kInvisibleAlpha = 1.f / 255.f;

bool IsAtOrBelow(const GameObject* go, const GameObject* ancestor)
{
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// "Root/Child/Grandchild", from the scene root or, given `from`, from that object.
std::string PathOf(const GameObject* go, const GameObject* from = nullptr)
{
    std::vector<const std::string*> names;
    for (const Transform* t = go->GetTransform(); t; t = t->Parent()) {
        names.push_back(&t->GetGameObject()->Name());
        if (t->GetGameObject() == from) break;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

Rect Cut(const Rect& r, const Rect* clip) { return clip ? r.Intersect(*clip) : r; }

bool HasArea(const Rect& r) { return r.width > ScreenChecks::Tolerance && r.height > ScreenChecks::Tolerance; }

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

const Canvas* CanvasOf(const GameObject* go)
{
    for (const Transform* t = go->GetTransform(); t; t = t->Parent())
        if (const Canvas* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

const Camera* CameraOf(const GameObject* go)
{
    const Canvas* canvas = CanvasOf(go);
    return canvas ? canvas->EventCamera() : nullptr;
}

// The screen extent of what a graphic's mesh draws (its glyphs, for a label).
Rect MeshScreenRect(Graphic& g, const RectTransform& rect, const Camera* camera, float pixelScale)
{
    g.UpdateGeometry(pixelScale);
    const auto& verts = g.Mesh().Vertices();
    if (verts.empty()) return {};
    const glm::mat4& m = rect.LocalToWorldMatrix();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const UIVertex& v : verts) {
        const glm::vec2 p = RectTransformUtility::WorldToScreenPoint(camera, glm::vec3(m * glm::vec4(v.position, 1.f)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

struct Visit {
    ScreenItem item;
    const Rect* clip = nullptr;
    const Camera* camera = nullptr;
};

// Every visible graphic, in drawing order, with the clip it is drawn under.
std::vector<Visit> VisibleGraphics(const GameObject* root)
{
    UISystem::Update();
    std::vector<Visit> out;
    for (const UISystem::Batch* b : UISystem::Batches()) {
        const Camera* camera = b->camera;
        const float pixelScale = b->canvas->ScaleFactor();
        const Canvas* rootCanvas = b->canvas->RootCanvas();
        const Rect area = rootCanvas ? rootCanvas->PixelRect() : Rect();
        for (const UISystem::Item& it : b->items) {
            Graphic* g = it.graphic;
            if (it.hidden || !g || !g->IsActiveAndEnabled()) continue;
            GameObject* go = g->GetGameObject();
            if (root && !IsAtOrBelow(go, root)) continue;
            const RectTransform* rect = g->GetRectTransform();
            if (!rect) continue;
            const float groupAlpha = it.group >= 0 ? b->groups[static_cast<std::size_t>(it.group)].alpha : 1.f;
            const Color tint = g->TintColor();
            const Color own = g->GetColor();
            const Color color(own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a * g->FadeAlpha() * groupAlpha);
            if (color.a < kInvisibleAlpha) continue;
            const Rect* clip = it.clip >= 0 ? &b->clips[static_cast<std::size_t>(it.clip)].screen : nullptr;

            ScreenItem item;
            item.object = go;
            item.color = color;
            item.rect = Cut(RectTransformUtility::ScreenRect(*rect, camera), clip);
            if (auto* text = FastCast<Text>(g)) {
                item.kind = ScreenItem::Kind::Label;
                item.text = text->DisplayedText();
                if (IsBlank(item.text)) continue;
                item.drawn = Cut(MeshScreenRect(*g, *rect, camera, pixelScale), clip);
            } else {
                item.kind = ScreenItem::Kind::Image;
                item.drawn = item.rect;
            }
            if (!HasArea(item.drawn) || !item.drawn.Overlaps(area)) continue;
            item.path = PathOf(go);
            out.push_back({std::move(item), clip, camera});
        }
    }
    return out;
}

std::string Name(const ScreenItem& item, const GameObject* root)
{
    return "'" + (root ? PathOf(item.object, root) : item.path) + "'";
}

bool IsLabelOrButton(const ScreenItem& item) { return item.kind != ScreenItem::Kind::Image; }

// The nearest ancestor whose rectangle has an area, and that rectangle.
const GameObject* FrameOf(const GameObject* go, Rect& frame)
{
    for (const Transform* t = go->GetTransform()->Parent(); t; t = t->Parent()) {
        const auto* rect = FastCast<RectTransform>(const_cast<Transform*>(t));
        if (!rect) return nullptr;
        frame = RectTransformUtility::ScreenRect(*rect, CameraOf(t->GetGameObject()));
        if (HasArea(frame)) return t->GetGameObject();
    }
    return nullptr;
}

bool Inside(const Rect& inner, const Rect& outer)
{
    constexpr float t = ScreenChecks::Tolerance;
    return inner.x >= outer.x - t && inner.y >= outer.y - t && inner.XMax() <= outer.XMax() + t && inner.YMax() <= outer.YMax() + t;
}

std::string Hex(const Color32& c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

} // namespace

const char* ToString(ScreenItem::Kind kind)
{
    switch (kind) {
    case ScreenItem::Kind::Label: return "label";
    case ScreenItem::Kind::Image: return "image";
    case ScreenItem::Kind::Button: return "button";
    }
    return "?";
}

std::string ToString(const Rect& rect)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "[%.0f,%.0f %.0fx%.0f]", double(rect.x), double(rect.y), double(rect.width), double(rect.height));
    return buffer;
}

std::vector<ScreenItem> ScreenChecks::Visible(const GameObject* root)
{
    std::vector<Visit> graphics = VisibleGraphics(root);
    std::unordered_map<const GameObject*, std::size_t> graphicAt;
    for (std::size_t i = 0; i < graphics.size(); ++i) graphicAt.emplace(graphics[i].item.object, i);
    // A button is listed just before the graphic that draws it: its target graphic, else the
    // first visible graphic on or below it. Drawn by nothing visible, it is not shown.
    std::vector<std::pair<std::size_t, ScreenItem>> buttons;
    for (Selectable* s : Object::FindObjectsOfType<Selectable>()) {
        if (!s->IsActiveAndEnabled() || !FastCast<IPointerClickHandler>(s)) continue;
        GameObject* go = s->GetGameObject();
        if (root && !IsAtOrBelow(go, root)) continue;
        const auto* rect = FastCast<RectTransform>(go->GetTransform());
        if (!rect) continue;
        std::size_t at = graphics.size();
        if (const Graphic* target = s->TargetGraphic())
            if (auto found = graphicAt.find(target->GetGameObject()); found != graphicAt.end()) at = found->second;
        for (std::size_t i = 0; i < graphics.size() && at == graphics.size(); ++i)
            if (IsAtOrBelow(graphics[i].item.object, go)) at = i;
        if (at == graphics.size()) continue;
        const Visit& drawnBy = graphics[at];
        ScreenItem item;
        item.kind = ScreenItem::Kind::Button;
        item.object = go;
        item.path = PathOf(go);
        item.color = drawnBy.item.color;
        item.rect = Cut(RectTransformUtility::ScreenRect(*rect, drawnBy.camera), drawnBy.clip);
        item.drawn = item.rect;
        item.interactable = s->IsInteractable() && CanvasGroup::GroupsAllowInteraction(go->GetTransform());
        if (!HasArea(item.rect)) continue;
        buttons.emplace_back(at, std::move(item));
    }
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<ScreenItem> out;
    out.reserve(graphics.size() + buttons.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        for (; next < buttons.size() && buttons[next].first == i; ++next) out.push_back(std::move(buttons[next].second));
        out.push_back(std::move(graphics[i].item));
    }
    return out;
}

std::string ScreenChecks::Dump(const std::vector<ScreenItem>& items)
{
    std::string out;
    for (const ScreenItem& item : items) {
        char colour[32];
        std::snprintf(colour, sizeof colour, "%s a=%.2f", Hex(Color32(item.color)).c_str(), double(item.color.a));
        out += ToString(item.kind);
        out += ' ';
        out += item.path;
        out += ' ';
        out += ToString(item.drawn);
        out += ' ';
        out += colour;
        if (item.kind == ScreenItem::Kind::Button && !item.interactable) out += " (not interactable)";
        if (item.kind == ScreenItem::Kind::Label) {
            out += " \"";
            for (char ch : item.text) {
                if (ch == '\n')
                    out += "\\n";
                else
                    out += ch;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

ScreenChecks::Violations ScreenChecks::Overlaps(const GameObject* root)
{
    std::vector<ScreenItem> items = Visible(root);
    std::erase_if(items, [](const ScreenItem& i) { return !IsLabelOrButton(i); });
    Violations out;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const ScreenItem& a = items[i];
            const ScreenItem& b = items[j];
            if (IsAtOrBelow(a.object, b.object) || IsAtOrBelow(b.object, a.object)) continue;
            const Rect common = a.drawn.Intersect(b.drawn);
            if (!HasArea(common)) continue;
            out.push_back(std::string(ToString(a.kind)) + " " + Name(a, root) + " " + ToString(a.drawn) + " overlaps " +
                          ToString(b.kind) + " " + Name(b, root) + " " + ToString(b.drawn) + " by " + ToString(common));
        }
    return out;
}

ScreenChecks::Violations ScreenChecks::OutsideParents(const GameObject* root)
{
    Violations out;
    for (const ScreenItem& item : Visible(root)) {
        if (!IsLabelOrButton(item)) continue;
        const std::string what = std::string(ToString(item.kind)) + " " + Name(item, root) + " " + ToString(item.drawn);
        Rect frame;
        if (const GameObject* parent = FrameOf(item.object, frame); parent && !Inside(item.drawn, frame))
            out.push_back(what + " lies outside its parent '" + parent->Name() + "' " + ToString(frame));
        const Canvas* canvas = CanvasOf(item.object);
        const Canvas* top = canvas ? canvas->RootCanvas() : nullptr;
        if (top && !Inside(item.drawn, top->PixelRect())) out.push_back(what + " runs off the screen " + ToString(top->PixelRect()));
    }
    return out;
}

bool ScreenChecks::HoldsMissingTerm(std::string_view text)
{
    for (std::size_t open = text.find('>'); open != std::string_view::npos; open = text.find('>', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && text[end] != '<' && text[end] != '>' && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end < text.size() && text[end] == '<' && end > open + 1) return true;
    }
    return false;
}

ScreenChecks::Violations ScreenChecks::MissingTerms(const GameObject* root)
{
    Violations out;
    for (const ScreenItem& item : Visible(root))
        if (item.kind == ScreenItem::Kind::Label && HoldsMissingTerm(item.text))
            out.push_back("label " + Name(item, root) + " " + ToString(item.drawn) + " shows a missing term: \"" + item.text + "\"");
    return out;
}

ScreenChecks::Violations ScreenChecks::UnreachableButtons(const GameObject* root)
{
    Violations out;
    EventSystem* events = EventSystem::Current();
    std::vector<RaycastResult> hits;
    for (const ScreenItem& item : Visible(root)) {
        if (item.kind != ScreenItem::Kind::Button) continue;
        const glm::vec2 centre = item.rect.Center();
        char at[64];
        std::snprintf(at, sizeof at, " at (%.0f,%.0f)", double(centre.x), double(centre.y));
        const std::string press = "button " + Name(item, root) + " " + ToString(item.rect) + ": a press" + at;
        if (!events) {
            out.push_back(press + " reaches nothing: no event system is on");
            continue;
        }
        PointerEventData data(events);
        data.position = centre;
        hits.clear();
        events->RaycastAll(data, hits);
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
        GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(top);
        if (handler == item.object) continue;
        if (!top)
            out.push_back(press + " hits nothing");
        else if (!handler)
            out.push_back(press + " hits '" + PathOf(top) + "', which takes no clicks");
        else
            out.push_back(press + " reaches '" + PathOf(handler) + "' (hit '" + PathOf(top) + "')");
    }
    return out;
}

ScreenChecks::Violations ScreenChecks::DimGaps(const GameObject* dim)
{
    if (!dim) return {"no dim: the popup has none"};
    const std::vector<ScreenItem> items = Visible(dim);
    const auto own = std::find_if(items.begin(), items.end(),
                                  [&](const ScreenItem& i) { return i.object == dim && i.kind == ScreenItem::Kind::Image; });
    if (own == items.end()) return {"dim '" + PathOf(dim) + "' is not shown"};
    const Canvas* canvas = CanvasOf(dim);
    const Canvas* top = canvas ? canvas->RootCanvas() : nullptr;
    if (!top) return {"dim '" + PathOf(dim) + "' is on no canvas"};
    const Rect area = top->PixelRect();
    if (Inside(area, own->rect)) return {};
    return {"dim '" + PathOf(dim) + "' " + ToString(own->rect) + " leaves part of the canvas " + ToString(area) + " uncovered"};
}

ScreenChecks::Violations ScreenChecks::PopupDimGaps(const GameObject* popup)
{
    if (!popup) return {"no popup to look for a dim in"};
    const std::vector<ScreenItem> items = Visible(popup);
    const auto first = std::find_if(items.begin(), items.end(), [](const ScreenItem& i) { return i.kind == ScreenItem::Kind::Image; });
    if (first == items.end()) return {"popup '" + PathOf(popup) + "' draws no image: it has no dim"};
    const Canvas* canvas = CanvasOf(first->object);
    const Canvas* top = canvas ? canvas->RootCanvas() : nullptr;
    if (!top) return {"popup '" + PathOf(popup) + "' is on no canvas"};
    const Rect area = top->PixelRect();
    if (Inside(area, first->rect)) return {};
    return {"popup '" + PathOf(popup) + "' has no dim: the first image it draws, '" + PathOf(first->object, popup) + "' " +
            ToString(first->rect) + ", leaves part of the canvas " + ToString(area) + " uncovered"};
}

ScreenChecks::Violations ScreenChecks::Layout(const GameObject* root)
{
    Violations out = Overlaps(root);
    for (Violations more : {OutsideParents(root), MissingTerms(root), UnreachableButtons(root)})
        out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return out;
}

ScreenChecks::Violations ScreenChecks::SparseFrame(const std::vector<Color32>& pixels, Color32 clear)
{
    if (pixels.empty()) return {"no frame: nothing was drawn"};
    // The clear colour may come back a step off per channel from the renderer's rounding.
    const auto near = [](Color32 a, Color32 b) {
        return std::abs(int(a.r) - int(b.r)) <= 1 && std::abs(int(a.g) - int(b.g)) <= 1 && std::abs(int(a.b) - int(b.b)) <= 1;
    };
    std::size_t clearCount = 0;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (const Color32& p : pixels) {
        if (near(p, clear)) ++clearCount;
        ++counts[(std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b];
    }
    Violations out;
    const double total = double(pixels.size());
    const double clearShare = double(clearCount) / total;
    char line[160];
    if (clearShare >= double(MaxClearShare)) {
        std::snprintf(line, sizeof line, "the clear colour %s covers %.0f%% of the frame (less than %.0f%% wanted)", Hex(clear).c_str(),
                      clearShare * 100.0, double(MaxClearShare) * 100.0);
        out.push_back(line);
    }
    std::vector<std::pair<std::size_t, std::uint32_t>> common;
    for (const auto& [rgb, count] : counts)
        if (double(count) / total >= double(MinColourShare)) common.emplace_back(count, rgb);
    if (int(common.size()) <= MinFrameColours) {
        std::sort(common.rbegin(), common.rend());
        std::string list;
        for (const auto& [count, rgb] : common) {
            std::snprintf(line, sizeof line, "%s#%06x %.1f%%", list.empty() ? "" : ", ", unsigned(rgb), double(count) / total * 100.0);
            list += line;
        }
        std::snprintf(line, sizeof line, "only %zu colours cover %.1f%% of the frame or more (more than %d wanted): ", common.size(),
                      double(MinColourShare) * 100.0, MinFrameColours);
        out.push_back(line + list);
    }
    return out;
}

std::string ScreenChecks::Describe(const Violations& violations)
{
    if (violations.empty()) return "no violations";
    std::string out;
    for (const std::string& v : violations) {
        out += v;
        out += '\n';
    }
    return out;
}

} // namespace engine
