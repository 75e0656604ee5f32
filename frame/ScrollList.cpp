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

void ScrollListController::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    container = MinigameCommons::ContainerHandle(c, lifetime);
    for (auto& [type, t] : templatesDict) HideSceneObject(t.Get());
    if (engine::GameObject* t = template_.Get()) t->SetActive(false);
    if (engine::GameObject* t = placeholderTemplate.Get()) t->SetActive(false);
}

engine::GameObject* ScrollListController::Instance(const engine::GameObject* original)
{
    engine::GameObject* go = container ? container->Instantiate(original) : engine::Object::Instantiate(original);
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
    engine::GameObject* go = items[index].object.Get();
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    if (!go) return;
    if (container)
        container->Destroy(go);
    else
        engine::Object::Destroy(go);
}

void ScrollListController::Clear()
{
    while (!items.empty()) DestroyItem(items.size() - 1);
    ClearPlaceholders();
}

void ScrollListController::RefreshItems(const std::vector<engine::GameObject*>& sortedItems)
{
    for (std::size_t i = 0; i < sortedItems.size(); ++i)
        if (engine::GameObject* go = sortedItems[i]) go->GetTransform()->SetSiblingIndex(static_cast<int>(i));
}

void ScrollListController::AddPlaceholders(int count)
{
    engine::GameObject* original = placeholderTemplate.Get();
    if (!original) return;
    int active = 0;
    for (const auto& row : placeholders) {
        if (active >= count) break;
        engine::GameObject* go = row.Get();
        if (!go || go->ActiveSelf()) continue;
        go->SetActive(true);
        go->GetTransform()->SetAsLastSibling();
        ++active;
    }
    for (; active < count; ++active) {
        engine::GameObject* go = container ? container->Instantiate(original) : engine::Object::Instantiate(original);
        if (!go) return;
        go->SetActive(true);
        Parent(go);
        go->GetTransform()->SetAsLastSibling();
        placeholders.emplace_back(go);
    }
}

void ScrollListController::ClearPlaceholders()
{
    for (const auto& row : placeholders)
        if (engine::GameObject* go = row.Get()) go->SetActive(false);
}

void ScrollListController::OnDrag(engine::PointerEventData& eventData)
{
    engine::ScrollRect* scroll = ScrollRect();
    if (!scroll || !scroll->IsEnabled()) return;
    if (std::abs(eventData.delta.x) > std::abs(eventData.delta.y)) {
        scroll->OnEndDrag(eventData);
        scroll->SetEnabled(false);
    }
}

// ScrollLayoutElement ----------------------------------------------------------------------------

float ScrollLayoutElement::PreferredHeight() const
{
    return isScrollEnabled ? scrollPreferredHeight : engine::LayoutElement::PreferredHeight();
}

float ScrollLayoutElement::PreferredWidth() const
{
    return isScrollEnabled ? scrollPreferredWidth : engine::LayoutElement::PreferredWidth();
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
    return isVertical ? parent->GetRect().height : parent->GetRect().width;
}

float ScrollLayoutElement::PreferredValue() const
{
    return isVertical ? engine::LayoutElement::PreferredHeight() : engine::LayoutElement::PreferredWidth();
}

float ScrollLayoutElement::CurrentValue() const
{
    const engine::RectTransform* own = Transfom();
    if (!own) return 0.f;
    return isVertical ? own->GetRect().height : own->GetRect().width;
}

float ScrollLayoutElement::CurrentPosition() const
{
    const engine::RectTransform* own = Transfom();
    if (!own) return 0.f;
    return isVertical ? own->AnchoredPosition().y : own->AnchoredPosition().x;
}

void ScrollLayoutElement::Awake() { scrollRect = GetComponent<engine::ScrollRect>(); }

void ScrollLayoutElement::OnEnable()
{
    engine::LayoutElement::OnEnable();
    isScrollEnabled = false;
    nextScrollEnableValue = false;
}

void ScrollLayoutElement::Update()
{
    const bool needed = PreferredValue() > ParentSize() - std::abs(CurrentPosition());
    if (needed != isScrollEnabled) SetScrollState(needed);
}

void ScrollLayoutElement::SetScrollState(bool enabled)
{
    isScrollEnabled = enabled;
    nextScrollEnableValue = enabled;
    engine::ScrollRect* scroll = scrollRect.Get();
    if (scroll) {
        if (!enabled) {
            if (isVertical)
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

void ScrollListItemOcclusion::Start()
{
    if (!scrollRect) {
        for (engine::Transform* t = GetTransform()->Parent(); t; t = t->Parent())
            if (auto* found = t->GetGameObject()->GetComponent<engine::ScrollRect>()) {
                scrollRect = found;
                break;
            }
        if (!scrollRect) return;
    }
    engine::ScrollRect* scroll = scrollRect.Get();
    _subscribed = scroll;
    _listener = scroll->OnValueChanged().AddListener(this, &ScrollListItemOcclusion::OnScroll);
    cachedRectTransform = dynamic_cast<engine::RectTransform*>(GetTransform());
    cachedScrollRectTransform = dynamic_cast<engine::RectTransform*>(scroll->GetTransform());
}

void ScrollListItemOcclusion::OnEnable()
{
    if (engine::GameObject* v = viewRoot.Get()) v->SetActive(true);
}

void ScrollListItemOcclusion::OnDestroy()
{
    if (engine::ScrollRect* scroll = _subscribed.Get()) scroll->OnValueChanged().RemoveListener(_listener);
}

namespace {

// From a list's content to its view, shared by the list's rows as they ask in turn on a scroll
// (the content has moved, the view seldom has): one matrix for a thousand rows.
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

} // namespace

void ScrollListItemOcclusion::UpdateView()
{
    engine::ScrollRect* scroll = scrollRect.Get();
    engine::RectTransform* own = cachedRectTransform.Get();
    engine::RectTransform* view = cachedScrollRectTransform.Get();
    engine::GameObject* root = viewRoot.Get();
    if (!scroll || !own || !view || !root) return;
    // The row's place in the view from its parent's matrix (the content's, built once for all
    // the rows) and its own local position: the row's own world matrix is not needed.
    const engine::Transform* parent = own->Parent();
    const glm::vec4 local(own->LocalPosition(), 1.f);
    const glm::vec3 p = parent ? glm::vec3(ContentToView(view, parent) * local)
                               : glm::vec3(glm::inverse(view->LocalToWorldMatrix()) * local);
    bool visible;
    if (scroll->Horizontal()) {
        disableMarginX = view->GetRect().width * 0.5f + own->SizeDelta().x;
        visible = -disableMarginX <= p.x && p.x <= disableMarginX;
    } else if (scroll->Vertical()) {
        disableMarginY = view->GetRect().height * 0.5f + own->SizeDelta().y;
        visible = -disableMarginY <= p.y && p.y <= disableMarginY;
    } else {
        return;
    }
    if (root->ActiveSelf() != visible) root->SetActive(visible);
}

// RecycledScrollList -----------------------------------------------------------------------------

void RecycledScrollList::Awake()
{
    _scroll = GetComponent<engine::ScrollRect>();
    if (engine::ScrollRect* scroll = _scroll.Get())
        _listener = scroll->OnValueChanged().AddListener(this, &RecycledScrollList::OnScroll);
    if (engine::GameObject* t = rowTemplate.Get()) t->SetActive(false);
}

void RecycledScrollList::OnDestroy()
{
    if (engine::ScrollRect* scroll = _scroll.Get()) scroll->OnValueChanged().RemoveListener(_listener);
}

void RecycledScrollList::SetItemCount(int count)
{
    engine::ScrollRect* scroll = _scroll.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    engine::GameObject* original = rowTemplate.Get();
    if (!content || !original) return;
    HideSceneObject(original);
    _count = count < 0 ? 0 : count;
    engine::GameObject* contentGo = content->GetGameObject();
    if (auto* group = contentGo->GetComponent<engine::VerticalLayoutGroup>()) group->SetEnabled(false);
    if (auto* fitter = contentGo->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetSizeDelta({0.f, std::max(0.f, _count * Pitch() - spacing)});

    const engine::RectTransform* viewport = scroll->Viewport();
    const float visible = viewport ? viewport->GetRect().height : 0.f;
    const int wanted = std::min(_count.Held(), static_cast<int>(std::ceil(visible / Pitch())) + 1);
    while (static_cast<int>(_rows.size()) < wanted) {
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
        _rows.push_back(row);
    }
    Place(true);
}

void RecycledScrollList::Refresh() { Place(true); }

void RecycledScrollList::Place(bool rebindAll)
{
    engine::ScrollRect* scroll = _scroll.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content || _rows.empty()) return;
    const int rows = static_cast<int>(_rows.size());
    const float offset = content->AnchoredPosition().y;
    int first = static_cast<int>(std::floor(offset / Pitch()));
    first = std::clamp(first, 0, std::max(0, _count - rows));
    if (first == _first && !rebindAll) return;
    _first = first;
    // Row objects form a ring over the indices: a scroll by one row re-binds one object.
    for (int index = first; index < first + rows; ++index) {
        Row& row = _rows[static_cast<std::size_t>(index % rows)];
        const bool used = index < _count;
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
