/*
 * Keeps a list of layout roots that need rebuilding and, for each, runs four walks over its tree:
 * width inputs, width placement, height inputs, height placement. A mark climbs from the changed
 * rect to the root that owns its layout, and that root is listed once until RebuildDirty takes the
 * list as its batch. The shared RebuildState comes from EngineContext, and its rebuilding flag
 * turns away marks and nested rebuilds while a walk runs. Apart from this, LayoutUtility combines
 * the values of the layout elements on one object into effective sizes without touching that
 * state.
 */
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/FastCast.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {

namespace {

struct DirtyRoot {
    Ref<RectTransform> rect;
    int depth;
};

// Marks collect in dirty, while working holds the batch being rebuilt and is empty between runs.
struct RebuildState {
    std::vector<DirtyRoot> dirty;
    std::vector<DirtyRoot> working;
    bool rebuilding = false;
    long long count = 0;
};

RebuildState& S()
{
    return EngineContext::Get<RebuildState>();
}

bool IsEnabledComponent(const Component* c) { return c->IsActiveAndEnabled(); }

template <class T>
bool HasEnabled(const GameObject* go)
{
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (FastCast<T>(c) && IsEnabledComponent(c)) return true;
    }
    return false;
}

// Counts the transform itself, so a parentless one has depth 1, its child 2, and null 0.
int Depth(const Transform* t)
{
    int d = 0;
    for (; t; t = t->Parent()) ++d;
    return d;
}

// Visits children before the object's own elements, so a group can total sizes its children have
// already worked out. The descent goes only through enabled groups; a child without a
// RectTransform casts to null and ends at the first check.
void CalculateInputs(RectTransform* rect, bool horizontal)
{
    if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) return;
    GameObject* go = rect->GetGameObject();
    bool hasElement = false;
    for (std::size_t i = 0; i < go->ComponentCount() && !hasElement; ++i)
        hasElement = FastCast<ILayoutElement>(go->GetComponentAt(i)) != nullptr;
    // Only groups look at their children's sizes, so a subtree without them needs no pass.
    if (!hasElement && !HasEnabled<ILayoutGroup>(go)) return;
    if (HasEnabled<ILayoutGroup>(go))
        for (int i = 0; i < rect->ChildCount(); ++i) CalculateInputs(FastCast<RectTransform>(rect->GetChild(i)), horizontal);
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* e = FastCast<ILayoutElement>(c);
        if (!e || !IsEnabledComponent(c)) continue;
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void ControlLayout(RectTransform* rect, bool horizontal)
{
    if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) return;
    GameObject* go = rect->GetGameObject();
    bool any = false;
    // Self controllers first: a fitter settles its own size before a group lays out inside it.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            auto* controller = FastCast<ILayoutController>(c);
            if (!controller || !IsEnabledComponent(c)) continue;
            const bool self = FastCast<ILayoutSelfController>(c) != nullptr;
            // Pass 0 takes the self controllers and pass 1 the others, so each enabled controller
            // runs once per axis.
            if (self != (pass == 0)) continue;
            any = true;
            if (horizontal)
                controller->SetLayoutHorizontal();
            else
                controller->SetLayoutVertical();
        }
    }
    // Without an enabled controller here the walk stops; a layout further down is reached through
    // a root of its own.
    if (!any) return;
    for (int i = 0; i < rect->ChildCount(); ++i) ControlLayout(FastCast<RectTransform>(rect->GetChild(i)), horizontal);
}

// Widths are finished for the whole tree before heights are asked for, so an element may base its
// height on its final width, as wrapped text does. The count rises per root: three dirty roots add
// three.
void Rebuild(RectTransform* root)
{
    CalculateInputs(root, true);
    ControlLayout(root, true);
    CalculateInputs(root, false);
    ControlLayout(root, false);
    ++S().count;
}

} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    RebuildState& s = S();
    if (!rect || s.rebuilding) return;
    if (!rect->GetGameObject()->ActiveInHierarchy()) return;
    RectTransform* root = rect;
    // Example: a label in group A, itself in group B under a plain panel, gives root B. The first
    // parent without an enabled group ends the climb, even if there is another group above it.
    while (auto* parent = FastCast<RectTransform>(root->Parent())) {
        if (!HasEnabled<ILayoutGroup>(parent->GetGameObject())) break;
        root = parent;
    }
    // No group above and no controller on the rect itself means nothing would react to a rebuild.
    if (root == rect && !HasEnabled<ILayoutController>(rect->GetGameObject())) return;
    // Many children of one group share a root, so their marks collapse into one entry.
    for (const DirtyRoot& d : s.dirty)
        if (d.rect.Get() == root) return;
    s.dirty.push_back({root, Depth(root)});
}

void LayoutRebuilder::MarkChildrenChanged(RectTransform* parent)
{
    if (!parent) return;
    const GameObject* go = parent->GetGameObject();
    if (HasEnabled<ILayoutGroup>(go) || HasEnabled<ILayoutController>(go)) MarkLayoutForRebuild(parent);
}

// Starts at exactly the given rect without climbing to its root, and leaves the dirty list alone,
// so a root already marked is still rebuilt later.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root)
{
    RebuildState& s = S();
    if (!root || s.rebuilding) return;
    s.rebuilding = true;
    Rebuild(root);
    s.rebuilding = false;
}

void LayoutRebuilder::RebuildDirty()
{
    RebuildState& s = S();
    if (s.dirty.empty() || s.rebuilding) return;
    // Set before the walks start: a controller that resizes a rect comes back through
    // NotifyDimensionsChanged to MarkLayoutForRebuild, which returns at this flag.
    s.rebuilding = true;
    // The last run left working empty, so the swap empties dirty while both vectors keep their
    // allocations for later frames.
    s.working.swap(s.dirty);
    // Outer roots first, so nested layouts see the sizes their parents gave them.
    // An insertion sort keeps equal depths in marking order without a temporary buffer.
    for (std::size_t i = 1; i < s.working.size(); ++i)
        for (std::size_t j = i; j > 0 && s.working[j].depth < s.working[j - 1].depth; --j) std::swap(s.working[j], s.working[j - 1]);
    for (DirtyRoot& d : s.working)
        if (RectTransform* rect = d.rect.Get()) Rebuild(rect);
    s.working.clear();
    s.rebuilding = false;
}

bool LayoutRebuilder::HasDirty() { return !S().dirty.empty(); }
bool LayoutRebuilder::IsRebuilding() { return S().rebuilding; }
long long LayoutRebuilder::RebuildCount() { return S().count; }

// LayoutUtility -----------------------------------------------------------------------------------

float LayoutUtility::GetLayoutProperty(const RectTransform* rect, float (*property)(const ILayoutElement&), float defaultValue)
{
    if (!rect) return 0.f;
    const GameObject* go = rect->GetGameObject();
    float value = defaultValue;
    int maxPriority = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* e = FastCast<ILayoutElement>(c);
        if (!e || !c->IsActiveAndEnabled()) continue;
        const int priority = e->LayoutPriority();
        if (priority < maxPriority) continue;
        const float prop = property(*e);
        // A negative value means unset and must be skipped before maxPriority moves. With -1 at
        // priority 1 and 30 at priority 0, the result is 30.
        if (prop < 0.f) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

void LayoutUtility::GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible)
{
    min = preferred = flexible = 0.f;
    if (!rect) return;
    // Each property takes the highest priority that sets it (the largest value among equals).
    constexpr int kUnset = std::numeric_limits<int>::min();
    // One priority per property lets different elements supply each: one at priority 1 with
    // minimum 50 and preferred -1, beside one at priority 0 with preferred 120, gives 50 and 120.
    int minPriority = kUnset, preferredPriority = kUnset, flexiblePriority = kUnset;
    auto take = [](float v, int priority, float& value, int& best) {
        if (v < 0.f || priority < best) return;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    };
    const GameObject* go = rect->GetGameObject();
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* e = FastCast<ILayoutElement>(c);
        if (!e || !c->IsActiveAndEnabled()) continue;
        const int priority = e->LayoutPriority();
        if (axis == 0) {
            take(e->MinWidth(), priority, min, minPriority);
            take(e->PreferredWidth(), priority, preferred, preferredPriority);
            take(e->FlexibleWidth(), priority, flexible, flexiblePriority);
        } else {
            take(e->MinHeight(), priority, min, minPriority);
            take(e->PreferredHeight(), priority, preferred, preferredPriority);
            take(e->FlexibleHeight(), priority, flexible, flexiblePriority);
        }
    }
    // The two can come from different elements, so a minimum of 80 with a preferred of 40 yields
    // 80.
    preferred = std::max(min, preferred);
}

float LayoutUtility::GetMinWidth(const RectTransform* rect)
{
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.f);
}

float LayoutUtility::GetPreferredWidth(const RectTransform* rect)
{
    return std::max(GetMinWidth(rect), GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.f));
}

float LayoutUtility::GetFlexibleWidth(const RectTransform* rect)
{
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.f);
}

float LayoutUtility::GetMinHeight(const RectTransform* rect)
{
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.f);
}

float LayoutUtility::GetPreferredHeight(const RectTransform* rect)
{
    return std::max(GetMinHeight(rect), GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.f));
}

float LayoutUtility::GetFlexibleHeight(const RectTransform* rect)
{
    return GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.f);
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) { return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect); }
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

} // namespace engine
