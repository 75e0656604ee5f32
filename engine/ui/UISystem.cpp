#include "engine/ui/UISystem.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {

// The pool owns the batches and keeps them between rebuilds; `batches` holds pointers into it, in
// drawing order.
struct SystemState {
    bool installed = false;
    std::vector<Canvas*> canvases;
    // Held by pointer so that a batch keeps its address when the pool grows.
    std::vector<std::unique_ptr<UISystem::Batch>> pool;
    std::vector<UISystem::Batch*> batches;
    // Starts true so that the first Update builds the batches.
    bool hierarchyDirty = true;
    bool sortingDirty = true;
    long long orderRebuilds = 0;
    bool updating = false;
};

SystemState& S()
{
    return EngineContext::Get<SystemState>();
}

template <class T>
T* EnabledOn(const GameObject* go)
{
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        auto* c = FastCast<T>(go->GetComponentAt(i));
        if (c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

// Inactive subtrees are collected too, their graphics as items that draw nothing while off: a
// graphic that shows or hides then only flips its own entry, and the canvas is re-collected only
// when its shape changes (a graphic, canvas, mask or group added, removed, moved or re-enabled).
void Collect(UISystem::Batch& b, GameObject* go, Canvas* nearest, int clip, int group, bool isRoot)
{
    const bool active = go->ActiveInHierarchy();
    Graphic* graphics[4];
    int graphicCount = 0;
    int newClip = clip;
    bool hideGraphic = false;
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (auto* graphic = FastCast<Graphic>(c)) {
            if (graphicCount < 4) graphics[graphicCount++] = graphic;
            continue;
        }
        // Under an inactive object only a component's own switch says whether it will count.
        if (!(active ? c->IsActiveAndEnabled() : c->IsEnabled())) continue;
        if (auto* canvas = FastCast<Canvas>(c)) {
            if (!isRoot && canvas->OverrideSorting()) return; // drawn as a batch of its own
            nearest = canvas;
            if (!isRoot) b.canvases.push_back(canvas);
        } else if (auto* g = FastCast<CanvasGroup>(c)) {
            b.groups.push_back({g, g->IgnoreParentGroups() ? -1 : group, 1.f, true, true});
            group = static_cast<int>(b.groups.size()) - 1;
        } else if (auto* mask = FastCast<Mask>(c)) {
            b.clips.push_back({FastCast<RectTransform>(go->GetTransform()), clip, Rect()});
            newClip = static_cast<int>(b.clips.size()) - 1;
            hideGraphic = !mask->ShowMaskGraphic();
        } else if (FastCast<RectMask2D>(c)) {
            b.clips.push_back({FastCast<RectTransform>(go->GetTransform()), clip, Rect()});
            newClip = static_cast<int>(b.clips.size()) - 1;
        }
    }
    for (int i = 0; i < graphicCount; ++i) {
        const auto* maskable = FastCast<const MaskableGraphic>(graphics[i]);
        const int itemClip = maskable && !maskable->Maskable() ? -1 : clip;
        b.items.push_back({graphics[i], nearest, itemClip, group, hideGraphic});
    }
    Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) Collect(b, t->GetChild(i)->GetGameObject(), nearest, newClip, group, false);
}

// Copies layer and order from the canvases first, so the comparison works on fixed values.
void SortBatches()
{
    auto& batches = S().batches;
    for (UISystem::Batch* b : batches) {
        b->layerValue = SortingLayer::GetLayerValueFromID(b->canvas->SortingLayerID());
        b->order = b->canvas->SortingOrder();
    }
    std::sort(batches.begin(), batches.end(), [](const UISystem::Batch* a, const UISystem::Batch* b) {
        // Cameras' canvases first (by camera depth), overlay last.
        const bool ao = a->camera == nullptr, bo = b->camera == nullptr;
        // When just one of the two has a camera, that one goes first: a with a camera and b as
        // overlay gives true.
        if (ao != bo) return bo;
        if (!ao && a->camera->Depth() != b->camera->Depth()) return a->camera->Depth() < b->camera->Depth();
        if (a->layerValue != b->layerValue) return a->layerValue < b->layerValue;
        if (a->order != b->order) return a->order < b->order;
        // std::sort is not stable, so equal canvases need this tie-break to keep their
        // registration order from one sort to the next.
        return a->sequence < b->sequence;
    });
    S().sortingDirty = false;
}

void RebuildBatches()
{
    SystemState& s = S();
    s.batches.clear();
    std::size_t used = 0;
    int sequence = 0;
    for (Canvas* canvas : s.canvases) {
        if (!canvas->IsActiveAndEnabled()) continue;
        const bool root = canvas->IsRootCanvas();
        if (!root && !canvas->OverrideSorting()) continue;
        if (used == s.pool.size()) s.pool.push_back(std::make_unique<UISystem::Batch>());
        UISystem::Batch& b = *s.pool[used++];
        b.canvas = canvas;
        b.camera = canvas->EventCamera();
        b.canvases.clear();
        b.canvases.push_back(canvas);
        b.items.clear();
        b.clips.clear();
        b.groups.clear();
        b.sequence = sequence++;
        // Groups above a nested canvas still fade and block it.
        int group = -1;
        if (!root) {
            std::vector<CanvasGroup*> above;
            for (const Transform* t = canvas->GetTransform()->Parent(); t; t = t->Parent()) {
                if (CanvasGroup* g = EnabledOn<CanvasGroup>(t->GetGameObject())) {
                    above.push_back(g);
                    if (g->IgnoreParentGroups()) break;
                }
            }
            for (auto it = above.rbegin(); it != above.rend(); ++it) {
                b.groups.push_back({*it, group, 1.f, true, true});
                group = static_cast<int>(b.groups.size()) - 1;
            }
        }
        Collect(b, canvas->GetGameObject(), canvas, -1, group, true);
        for (std::size_t i = 0; i < b.items.size(); ++i)
            b.items[i].graphic->SetDrawInfo(&b, static_cast<int>(i), b.items[i].canvas, s.orderRebuilds + 1);
        s.batches.push_back(&b);
    }
    s.hierarchyDirty = false;
    ++s.orderRebuilds;
    SortBatches();
}

void PrepareFrame()
{
    for (UISystem::Batch* b : S().batches) {
        // A world-space canvas follows the main camera, which may change.
        Camera* camera = b->canvas->EventCamera();
        if (camera != b->camera) {
            b->camera = camera;
            S().sortingDirty = true;
        }
        for (UISystem::GroupNode& g : b->groups) {
            const UISystem::GroupNode* p = g.parent >= 0 ? &b->groups[static_cast<std::size_t>(g.parent)] : nullptr;
            g.alpha = g.group->Alpha() * (p ? p->alpha : 1.f);
            g.interactable = g.group->Interactable() && (!p || p->interactable);
            g.blocksRaycasts = g.group->BlocksRaycasts() && (!p || p->blocksRaycasts);
        }
        for (UISystem::ClipNode& c : b->clips) {
            // A hidden mask clips only hidden graphics: its rectangle waits until it shows.
            if (c.rect && !c.rect->GetGameObject()->ActiveInHierarchy()) continue;
            c.screen = c.rect ? RectTransformUtility::ScreenRect(*c.rect, b->camera) : Rect();
            if (c.parent >= 0) c.screen = c.screen.Intersect(b->clips[static_cast<std::size_t>(c.parent)].screen);
        }
    }
}

// Scales a colour byte, rounds to nearest and clamps to 0..255: 255 at 0.5 gives 127.5, stored as
// 128.
std::uint8_t Mul(std::uint8_t a, float m)
{
    const float v = float(a) * m;
    return static_cast<std::uint8_t>(v >= 255.f ? 255 : (v <= 0.f ? 0 : int(v + 0.5f)));
}

// Glyphs are rasterised at the size they are shown, one texel per pixel: an upright glyph quad is
// moved to whole pixels so that no texel row is split between two pixel rows (a small label
// would lose its baseline row to the blend).
void SnapGlyphQuads(DrawList& out, std::uint32_t first, std::uint32_t count)
{
    if (count % 4 != 0) return;
    constexpr float kUpright = 1e-3f;
    for (std::uint32_t q = first; q < first + count; q += 4) {
        DrawVertex* v = &out.Vertex(q);
        const bool upright = std::abs(v[0].position.x - v[1].position.x) < kUpright &&
                             std::abs(v[1].position.y - v[2].position.y) < kUpright &&
                             std::abs(v[2].position.x - v[3].position.x) < kUpright &&
                             std::abs(v[3].position.y - v[0].position.y) < kUpright;
        if (!upright) continue;
        const glm::vec2 shift = glm::round(v[0].position) - v[0].position;
        for (int i = 0; i < 4; ++i) v[i].position += shift;
    }
}

void BuildInto(DrawList& out)
{
    UISystem::Update();
    for (const UISystem::Batch* b : S().batches) {
        const Camera* camera = b->camera;
        glm::mat4 viewProj(1.f);
        Rect viewport;
        if (camera) {
            viewProj = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
            viewport = camera->PixelRect();
        }
        const float pixelScale = b->canvas->ScaleFactor();
        for (const UISystem::Item& item : b->items) {
            Graphic* g = item.graphic;
            if (item.hidden || !g || !g->IsActiveAndEnabled()) continue;
            const Color tint = g->TintColor();
            const float alpha = (item.group >= 0 ? b->groups[static_cast<std::size_t>(item.group)].alpha : 1.f) * g->FadeAlpha() * tint.a;
            if (alpha <= 0.f) continue;
            const Rect* clip = item.clip >= 0 ? &b->clips[static_cast<std::size_t>(item.clip)].screen : nullptr;
            const RectTransform* rect = g->GetRectTransform();
            if (!rect) continue;
            if (clip && (clip->width <= 0.f || clip->height <= 0.f)) continue;
            if (clip && !RectTransformUtility::ScreenRect(*rect, camera).Overlaps(*clip)) continue;
            g->UpdateGeometry(pixelScale);
            const VertexHelper& mesh = g->Mesh();
            if (mesh.CurrentIndexCount() == 0) continue;
            const auto& verts = mesh.Vertices();
            // All see-through (a touch blocker, a dim faded out): drawing it would cost the
            // rasteriser its whole area and show nothing.
            if (std::none_of(verts.begin(), verts.end(),
                             [alpha](const UIVertex& v) { return Mul(v.color.a, alpha) != 0; }))
                continue;
            const glm::mat4& m = rect->LocalToWorldMatrix();
            const std::uint32_t base = out.Begin(g->MainTexture(), camera, clip, static_cast<std::uint32_t>(verts.size()));
            for (std::size_t i = 0; i < verts.size(); ++i) {
                const UIVertex& v = verts[i];
                const glm::vec4 world = m * glm::vec4(v.position, 1.f);
                glm::vec2 screen;
                if (camera) {
                    const glm::vec4 c = viewProj * world;
                    const float w = c.w != 0.f ? c.w : 1e-6f;
                    screen = {viewport.x + (c.x / w + 1.f) * 0.5f * viewport.width, viewport.y + (c.y / w + 1.f) * 0.5f * viewport.height};
                } else {
                    screen = glm::vec2(world);
                }
                DrawVertex& dv = out.Vertex(base + static_cast<std::uint32_t>(i));
                dv.position = screen;
                dv.uv = v.uv0;
                dv.color = Color32(Mul(v.color.r, tint.r), Mul(v.color.g, tint.g), Mul(v.color.b, tint.b), Mul(v.color.a, alpha));
            }
            if (g->MainTexture() == Font::AtlasTexture()) SnapGlyphQuads(out, base, static_cast<std::uint32_t>(verts.size()));
            for (int index : mesh.Indices()) out.AddIndex(base + static_cast<std::uint32_t>(index));
        }
    }
}

} // namespace

void UISystem::EnsureInstalled()
{
    SystemState& s = S();
    if (s.installed) return;
    s.installed = true;
    Engine::AddHook(FramePhase::LateUpdate, [] { UISystem::Update(); }, 1000);
    DrawListSource::Add(&BuildInto, 0);
}

void UISystem::MarkHierarchyDirty() { S().hierarchyDirty = true; }

bool UISystem::IsCurrent(long long generation)
{
    const SystemState& s = S();
    return !s.hierarchyDirty && generation == s.orderRebuilds;
}

void UISystem::Forget(Batch* batch, int slot, long long generation)
{
    SystemState& s = S();
    s.hierarchyDirty = true;
    // Until the next update the entry stays, empty, so that nothing reads a destroyed graphic.
    if (!batch || slot < 0 || generation != s.orderRebuilds) return;
    for (const auto& pooled : s.pool)
        if (pooled.get() == batch && static_cast<std::size_t>(slot) < batch->items.size())
            batch->items[static_cast<std::size_t>(slot)].graphic = nullptr;
}
void UISystem::MarkSortingDirty() { S().sortingDirty = true; }

// Registering twice keeps a single entry, so a canvas cannot get two batches.
void UISystem::RegisterCanvas(Canvas* canvas)
{
    auto& list = S().canvases;
    if (std::find(list.begin(), list.end(), canvas) == list.end()) list.push_back(canvas);
    S().hierarchyDirty = true;
}

void UISystem::UnregisterCanvas(Canvas* canvas)
{
    std::erase(S().canvases, canvas);
    S().hierarchyDirty = true;
}

// The order matters: layouts must settle before clip rectangles are measured, and sorting comes
// last because PrepareFrame can ask for it.
void UISystem::Update()
{
    SystemState& s = S();
    // A call made from inside an update, such as from a layout callback, returns at once and sees
    // the state as far as it has got.
    if (s.updating) return;
    s.updating = true;
    // Indexed rather than iterated, so a canvas registered during the loop does not invalidate it.
    for (std::size_t i = 0; i < s.canvases.size(); ++i) s.canvases[i]->UpdateRootRect();
    LayoutRebuilder::RebuildDirty();
    if (s.hierarchyDirty) RebuildBatches();
    PrepareFrame();
    if (s.sortingDirty) SortBatches();
    s.updating = false;
}

const std::vector<UISystem::Batch*>& UISystem::Batches() { return S().batches; }

// Reads the batches as the last Update left them. Nested canvases without their own sorting are
// found in their parent's batch.
const UISystem::Batch* UISystem::BatchOf(const Canvas* canvas)
{
    for (const Batch* b : S().batches)
        for (const Canvas* c : b->canvases)
            if (c == canvas) return b;
    return nullptr;
}

void UISystem::BuildDrawList(DrawList& out)
{
    out.Clear();
    BuildInto(out);
}

long long UISystem::OrderRebuildCount() { return S().orderRebuilds; }

} // namespace engine
