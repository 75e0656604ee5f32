#include "frame/ScrollList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "frame/DependancyContainer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// ScrollListItem ---------------------------------------------------------------------------------

void ScrollListItem::SetActive(bool active)
{
    SetActiveView(active);
    if (engine::LayoutElement* layout = Layout()) layout->SetIgnoreLayout(!active);
}

// ScrollListController ---------------------------------------------------------------------------

namespace {

void HideSceneObject(engine::GameObject* go)
{
    // Templates that are assets are left alone: hiding them would hide every later copy.
    if (go && go->GetScene() && go->GetScene()->IsLive()) go->SetActive(false);
}

} // namespace

void ScrollListController::DependencyInitialize(MinigameCommons::IDependencyContainer* c,
                                                rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
    for (auto& [type, t] : data.templatesDict) HideSceneObject(t.Get());
    if (engine::GameObject* t = data.template_.Get()) t->SetActive(false);
    if (engine::GameObject* t = data.placeholderTemplate.Get()) t->SetActive(false);
}

engine::GameObject* ScrollListController::Instance(const engine::GameObject* original)
{
    engine::GameObject* go =
        run_.container ? run_.container->Instantiate(original) : engine::Object::Instantiate(original);
    if (go) go->SetActive(true);
    return go;
}

void ScrollListController::Parent(engine::GameObject* go)
{
    engine::ScrollRect* scroll = ScrollRect();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (content) go->GetTransform()->SetParent(content, false);
}

void ScrollListController::DestroyItem(std::size_t index)
{
    engine::GameObject* go = run_.items[index].object.Get();
    run_.items.erase(run_.items.begin() + static_cast<std::ptrdiff_t>(index));
    if (!go) return;
    if (run_.container)
        run_.container->Destroy(go);
    else
        engine::Object::Destroy(go);
}

void ScrollListController::Clear()
{
    while (!run_.items.empty()) DestroyItem(run_.items.size() - 1);
    ClearPlaceholders();
}

void ScrollListController::RefreshItems(const std::vector<engine::GameObject*>& sortedItems)
{
    // Going upward, each move leaves the objects already placed where they are. Only the child
    // order changes, not the order of entries in items; a null element is skipped but still uses
    // up its index.
    for (std::size_t i = 0; i < sortedItems.size(); ++i)
        if (engine::GameObject* go = sortedItems[i]) go->GetTransform()->SetSiblingIndex(static_cast<int>(i));
}

void ScrollListController::AddPlaceholders(int count)
{
    engine::GameObject* original = data.placeholderTemplate.Get();
    if (!original) return;
    int active = 0;
    for (const auto& row : run_.placeholders) {
        if (active >= count) break;
        engine::GameObject* go = row.Get();
        if (!go || go->ActiveSelf()) continue;
        go->SetActive(true);
        go->GetTransform()->SetAsLastSibling();
        ++active;
    }
    for (; active < count; ++active) {
        engine::GameObject* go =
            run_.container ? run_.container->Instantiate(original) : engine::Object::Instantiate(original);
        if (!go) return;
        go->SetActive(true);
        Parent(go);
        go->GetTransform()->SetAsLastSibling();
        run_.placeholders.emplace_back(go);
    }
}

void ScrollListController::ClearPlaceholders()
{
    for (const auto& row : run_.placeholders)
        if (engine::GameObject* go = row.Get()) go->SetActive(false);
}

void ScrollListController::OnDrag(engine::PointerEventData& eventData)
{
    engine::ScrollRect* scroll = ScrollRect();
    if (!scroll || !scroll->IsEnabled()) return;
    // A delta of (6, -4) is sideways, while (5, 5) still scrolls. The view gets its end of drag
    // while enabled and is switched off afterwards, so the drag isn't left open; later drags then
    // return at the check above.
    if (std::abs(eventData.delta.x) > std::abs(eventData.delta.y)) {
        scroll->OnEndDrag(eventData);
        scroll->SetEnabled(false);
    }
}

// ScrollLayoutElement ----------------------------------------------------------------------------

float ScrollLayoutElement::PreferredHeight() const
{
    return run_.isScrollEnabled ? data.scrollPreferredHeight : engine::LayoutElement::PreferredHeight();
}

float ScrollLayoutElement::PreferredWidth() const
{
    return run_.isScrollEnabled ? data.scrollPreferredWidth : engine::LayoutElement::PreferredWidth();
}

engine::RectTransform* ScrollLayoutElement::Transfom() const
{
    return dynamic_cast<engine::RectTransform*>(GetTransform());
}

engine::RectTransform* ScrollLayoutElement::ParentLayoutTransform() const
{
    engine::Transform* parent = GetTransform()->Parent();
    return parent ? dynamic_cast<engine::RectTransform*>(parent) : nullptr;
}

float ScrollLayoutElement::ParentSize() const
{
    const engine::RectTransform* parent = ParentLayoutTransform();
    if (!parent) return 0.f;
    return data.isVertical ? parent->GetRect().height : parent->GetRect().width;
}

float ScrollLayoutElement::PreferredValue() const
{
    return data.isVertical ? engine::LayoutElement::PreferredHeight() : engine::LayoutElement::PreferredWidth();
}

float ScrollLayoutElement::CurrentValue() const
{
    const engine::RectTransform* own = Transfom();
    if (!own) return 0.f;
    return data.isVertical ? own->GetRect().height : own->GetRect().width;
}

float ScrollLayoutElement::CurrentPosition() const
{
    const engine::RectTransform* own = Transfom();
    if (!own) return 0.f;
    return data.isVertical ? own->AnchoredPosition().y : own->AnchoredPosition().x;
}

void ScrollLayoutElement::Awake()
{
    run_.scrollRect = GetComponent<engine::ScrollRect>();
}

void ScrollLayoutElement::OnEnable()
{
    engine::LayoutElement::OnEnable();
    run_.isScrollEnabled = false;
    run_.nextScrollEnableValue = false;
}

void ScrollLayoutElement::Update()
{
    const bool needed = PreferredValue() > ParentSize() - std::abs(CurrentPosition());
    if (needed != run_.isScrollEnabled) SetScrollState(needed);
}

void ScrollLayoutElement::SetScrollState(bool enabled)
{
    run_.isScrollEnabled = enabled;
    run_.nextScrollEnableValue = enabled;
    engine::ScrollRect* scroll = run_.scrollRect.Get();
    if (scroll) {
        if (!enabled) {
            if (data.isVertical)
                scroll->SetVerticalNormalizedPosition(1.f);
            else
                scroll->SetHorizontalNormalizedPosition(0.f);
        }
        if (engine::RectTransform* viewport = scroll->Viewport()) {
            if (auto* mask = viewport->GetGameObject()->GetComponent<engine::Mask>()) mask->SetEnabled(enabled);
            if (auto* mask = viewport->GetGameObject()->GetComponent<engine::RectMask2D>()) mask->SetEnabled(enabled);
        }
        if (engine::Scrollbar* bar = scroll->VerticalScrollbar()) bar->GetGameObject()->SetActive(enabled);
        if (engine::Scrollbar* bar = scroll->HorizontalScrollbar()) bar->GetGameObject()->SetActive(enabled);
        scroll->SetEnabled(enabled);
    }
    if (engine::RectTransform* parent = ParentLayoutTransform()) engine::LayoutRebuilder::MarkLayoutForRebuild(parent);
}

// ScrollListItemOcclusion ------------------------------------------------------------------------

namespace {

// From a list's content to its view, shared by the list's rows (the content has moved, the view
// seldom has): one matrix for a thousand rows.
struct ContentToViewCache {
    const engine::Transform* view = nullptr;
    const engine::Transform* content = nullptr;
    glm::mat4 viewWorld{0.f};
    glm::mat4 viewInverse{1.f};
    glm::mat4 contentWorld{0.f};
    glm::mat4 contentToView{1.f};
};

// Bit for bit: a difference only of sign of zero merely recomputes.
bool Same(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0; }

const glm::mat4& ContentToView(const engine::Transform* view, const engine::Transform* content)
{
    static ContentToViewCache cache;
    const glm::mat4& viewWorld = view->LocalToWorldMatrix();
    const glm::mat4& contentWorld = content->LocalToWorldMatrix();
    const bool viewChanged = view != cache.view || !Same(viewWorld, cache.viewWorld);
    if (viewChanged) {
        cache.view = view;
        cache.viewWorld = viewWorld;
        cache.viewInverse = glm::inverse(viewWorld);
    }
    if (viewChanged || content != cache.content || !Same(contentWorld, cache.contentWorld)) {
        cache.content = content;
        cache.contentWorld = contentWorld;
        cache.contentToView = cache.viewInverse * contentWorld;
    }
    return cache.contentToView;
}

// What one row's test reads, side by side with the other rows of its view. The pointers stay
// valid while the row is listed: a row leaves the list in OnDestroy, before its transform goes.
struct OcclusionRow {
    ScrollListItemOcclusion* owner = nullptr; // null: left during a walk, dropped after it
    engine::RectTransform* rect = nullptr;
    engine::Ref<engine::GameObject> root;
    const engine::GameObject* rootHint = nullptr; // only ever prefetched, never read through
};

// The rows of one scroll view, behind one listener on it.
struct OcclusionGroup {
    engine::Ref<engine::ScrollRect> scroll;
    engine::ScrollRect::ScrollRectEvent::Id listener = 0;
    std::vector<OcclusionRow> rows;
    int walking = 0;
    bool holes = false;
};

// Groups live until their last row leaves; a group whose view is gone matches no view any more.
std::vector<std::unique_ptr<OcclusionGroup>>& Groups()
{
    static std::vector<std::unique_ptr<OcclusionGroup>> groups;
    return groups;
}

OcclusionGroup* FindGroup(const engine::ScrollRect* scroll)
{
    for (auto& g : Groups())
        if (g->scroll.Get() == scroll) return g.get();
    return nullptr;
}

// Whether the row is in sight along the axis the view scrolls.
bool InSight(const engine::RectTransform* own, const engine::RectTransform* view, bool horizontal)
{
    // The row's place in the view from its parent's matrix (the content's, built once for all
    // the rows) and its own local position: the row's own world matrix is not needed.
    const engine::Transform* parent = own->Parent();
    const glm::vec4 local(own->LocalPosition(), 1.f);
    const glm::vec3 p = parent ? glm::vec3(ContentToView(view, parent) * local)
                               : glm::vec3(glm::inverse(view->LocalToWorldMatrix()) * local);
    if (horizontal) {
        const float margin = view->GetRect().width * 0.5f + own->SizeDelta().x;
        return -margin <= p.x && p.x <= margin;
    }
    const float margin = view->GetRect().height * 0.5f + own->SizeDelta().y;
    return -margin <= p.y && p.y <= margin;
}

void Show(engine::GameObject* root, bool visible)
{
    if (root->ActiveSelf() != visible) root->SetActive(visible);
}

void DropGroup(OcclusionGroup* group)
{
    if (engine::ScrollRect* scroll = group->scroll.Get()) scroll->OnValueChanged().RemoveListener(group->listener);
    auto& groups = Groups();
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->get() == group) {
            groups.erase(it);
            return;
        }
}

// One scroll: every row listed when it began, in the order they started. A row's showing or hiding
// may start or destroy rows; those started are walked from the next scroll on, those destroyed
// leave a hole that is closed once the walk ends.
void Walk(OcclusionGroup* group)
{
    engine::ScrollRect* scroll = group->scroll.Get();
    const auto* view = scroll ? dynamic_cast<const engine::RectTransform*>(scroll->GetTransform()) : nullptr;
    if (!view || (!scroll->Horizontal() && !scroll->Vertical())) return;
    const bool horizontal = scroll->Horizontal();
    ++group->walking;
    const std::size_t count = group->rows.size();
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        // The rows' transforms and views are spread over the heap: ask for them ahead.
        if (i + kAhead < count) {
            const OcclusionRow& next = group->rows[i + kAhead];
            __builtin_prefetch(next.rect);
            __builtin_prefetch(next.rootHint);
        }
        const OcclusionRow& row = group->rows[i];
        engine::GameObject* root = row.owner ? row.root.Get() : nullptr;
        if (!root) continue;
        Show(root, InSight(row.rect, view, horizontal));
    }
    if (--group->walking > 0 || !group->holes) return;
    group->holes = false;
    std::erase_if(group->rows, [](const OcclusionRow& r) { return r.owner == nullptr; });
    if (group->rows.empty()) DropGroup(group);
}

void Join(engine::ScrollRect* scroll, ScrollListItemOcclusion* owner, engine::RectTransform* rect,
          engine::GameObject* root)
{
    // Groups of views gone without their rows leaving (a scene torn down at once) are dropped
    // here, before their stale rows could be taken for new ones at the same addresses.
    std::erase_if(Groups(), [](const auto& g) { return !g->scroll && g->walking == 0; });
    OcclusionGroup* group = FindGroup(scroll);
    if (!group) {
        auto made = std::make_unique<OcclusionGroup>();
        group = made.get();
        group->scroll = scroll;
        // A free listener: a copy of the view gets its own group when its rows start.
        group->listener = scroll->OnValueChanged().AddListener([group](glm::vec2) { Walk(group); });
        Groups().push_back(std::move(made));
    }
    group->rows.push_back({owner, rect, engine::Ref<engine::GameObject>(root), root});
}

OcclusionRow* FindRow(OcclusionGroup* group, const ScrollListItemOcclusion* owner)
{
    for (OcclusionRow& r : group->rows)
        if (r.owner == owner) return &r;
    return nullptr;
}

void Leave(const engine::ScrollRect* scroll, const ScrollListItemOcclusion* owner)
{
    // The view may be gone already: then its group is found by the row.
    OcclusionGroup* group = scroll ? FindGroup(scroll) : nullptr;
    OcclusionRow* row = group ? FindRow(group, owner) : nullptr;
    if (!row)
        for (auto& g : Groups())
            if ((row = FindRow(g.get(), owner))) {
                group = g.get();
                break;
            }
    if (!row) return;
    if (group->walking > 0) {
        *row = OcclusionRow{};
        group->holes = true;
        return;
    }
    group->rows.erase(group->rows.begin() + (row - group->rows.data()));
    if (group->rows.empty()) DropGroup(group);
}

} // namespace

void ScrollListItemOcclusion::Start()
{
    if (!data.scrollRect) {
        for (engine::Transform* t = GetTransform()->Parent(); t; t = t->Parent())
            if (auto* found = t->GetGameObject()->GetComponent<engine::ScrollRect>()) {
                data.scrollRect = found;
                break;
            }
        if (!data.scrollRect) return;
    }
    engine::ScrollRect* scroll = data.scrollRect.Get();
    run_.cachedRectTransform = dynamic_cast<engine::RectTransform*>(GetTransform());
    run_.cachedScrollRectTransform = dynamic_cast<engine::RectTransform*>(scroll->GetTransform());
    if (!run_.cachedRectTransform) return;
    run_.subscribed = scroll;
    Join(scroll, this, run_.cachedRectTransform.Get(), data.viewRoot.Get());
}

void ScrollListItemOcclusion::OnEnable()
{
    if (engine::GameObject* v = data.viewRoot.Get()) v->SetActive(true);
}

void ScrollListItemOcclusion::OnDestroy()
{
    if (run_.subscribed) Leave(run_.subscribed.Get(), this);
}

void ScrollListItemOcclusion::UpdateViewExternal()
{
    if (engine::ScrollRect* scroll = run_.subscribed.Get())
        if (OcclusionGroup* group = FindGroup(scroll))
            if (OcclusionRow* row = FindRow(group, this)) {
                row->root = data.viewRoot.Get();
                row->rootHint = data.viewRoot.Get();
            }
    UpdateView();
}

void ScrollListItemOcclusion::UpdateView()
{
    engine::ScrollRect* scroll = data.scrollRect.Get();
    engine::RectTransform* own = run_.cachedRectTransform.Get();
    engine::RectTransform* view = run_.cachedScrollRectTransform.Get();
    engine::GameObject* root = data.viewRoot.Get();
    if (!scroll || !own || !view || !root || (!scroll->Horizontal() && !scroll->Vertical())) return;
    Show(root, InSight(own, view, scroll->Horizontal()));
}

float ScrollListItemOcclusion::DisableMarginX() const
{
    const engine::RectTransform* own = run_.cachedRectTransform.Get();
    const engine::RectTransform* view = run_.cachedScrollRectTransform.Get();
    return own && view ? view->GetRect().width * 0.5f + own->SizeDelta().x : 0.f;
}

float ScrollListItemOcclusion::DisableMarginY() const
{
    const engine::RectTransform* own = run_.cachedRectTransform.Get();
    const engine::RectTransform* view = run_.cachedScrollRectTransform.Get();
    return own && view ? view->GetRect().height * 0.5f + own->SizeDelta().y : 0.f;
}

// RecycledScrollList -----------------------------------------------------------------------------

void RecycledScrollList::Awake()
{
    run_.scroll = GetComponent<engine::ScrollRect>();
    if (engine::ScrollRect* scroll = run_.scroll.Get())
        run_.listener = scroll->OnValueChanged().AddListener(this, &RecycledScrollList::OnScroll);
    if (engine::GameObject* t = data.rowTemplate.Get()) t->SetActive(false);
}

void RecycledScrollList::OnDestroy()
{
    if (engine::ScrollRect* scroll = run_.scroll.Get()) scroll->OnValueChanged().RemoveListener(run_.listener);
}

void RecycledScrollList::SetItemCount(int count)
{
    engine::ScrollRect* scroll = run_.scroll.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    engine::GameObject* original = data.rowTemplate.Get();
    if (!content || !original) return;
    HideSceneObject(original);
    run_.count = count < 0 ? 0 : count;
    engine::GameObject* contentGo = content->GetGameObject();
    if (auto* group = contentGo->GetComponent<engine::VerticalLayoutGroup>()) group->SetEnabled(false);
    if (auto* fitter = contentGo->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetSizeDelta({0.f, std::max(0.f, run_.count * Pitch() - data.spacing)});

    const engine::RectTransform* viewport = scroll->Viewport();
    const float visible = viewport ? viewport->GetRect().height : 0.f;
    const int wanted = std::min(run_.count, static_cast<int>(std::ceil(visible / Pitch())) + 1);
    while (static_cast<int>(run_.rows.size()) < wanted) {
        engine::GameObject* go = engine::Object::Instantiate(original, content, false);
        if (!go) break;
        go->SetActive(true);
        Row row;
        row.object = go;
        row.rect = dynamic_cast<engine::RectTransform*>(go->GetTransform());
        row.row = go->GetComponent<IRecycledRow>();
        if (row.rect) {
            row.rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
            row.rect->SetPivot({0.5f, 1.f});
        }
        run_.rows.push_back(row);
    }
    Place(true);
}

void RecycledScrollList::Refresh() { Place(true); }

void RecycledScrollList::Place(bool rebindAll)
{
    engine::ScrollRect* scroll = run_.scroll.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content || run_.rows.empty()) return;
    const int rows = static_cast<int>(run_.rows.size());
    const float offset = content->AnchoredPosition().y;
    int first = static_cast<int>(std::floor(offset / Pitch()));
    first = std::clamp(first, 0, std::max(0, run_.count - rows));
    if (first == run_.first && !rebindAll) return;
    run_.first = first;
    // Row objects form a ring over the indices: a scroll by one row re-binds one object.
    for (int index = first; index < first + rows; ++index) {
        Row& row = run_.rows[static_cast<std::size_t>(index % rows)];
        const bool used = index < run_.count;
        engine::GameObject* go = row.object.Get();
        if (!go) continue;
        if (go->ActiveSelf() != used) go->SetActive(used);
        if (!used || (row.index == index && !rebindAll)) {
            if (!used) row.index = -1;
            continue;
        }
        row.index = index;
        if (row.rect) row.rect->SetAnchoredPosition({0.f, -static_cast<float>(index) * Pitch()});
        if (row.row) row.row->BindRow(index);
    }
}
