#pragma once
// Long UI lists inside scroll views: a controller keeping one item per data value (made from a
// template chosen by the data's type) and reusable placeholder rows; the item handle; a scroll view
// that only scrolls once its content outgrows its parent; hiding the visuals of items scrolled out
// of sight; and a drag-end relay.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIEvent.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "server/model/JsonValue.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}

// The data side of a list item, for data of type T.
template <class T>
class IScrollListItem {
public:
    virtual ~IScrollListItem() = default;
    virtual void SetData(T data) = 0;
    virtual T GetData() = 0;
};

class ScrollListItem : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::GameObject> view;
    };
    Data data;

    ScrollListItem() = default;
    ScrollListItem(const ScrollListItem& other) = default;

    engine::LayoutElement* Layout()
    {
        if (!run_.layoutElement) run_.layoutElement = GetComponent<engine::LayoutElement>();
        return run_.layoutElement.Get();
    }
    engine::Component* DataItem() const { return run_.dataItem.Get(); }

    template <class T>
    void Init(T value)
    {
        run_.dataItem = nullptr;
        auto* item = GetComponent<IScrollListItem<T>>();
        if (!item) return;
        item->SetData(std::move(value));
        run_.dataItem = dynamic_cast<engine::Component*>(item);
    }
    void SetActiveView(bool active)
    {
        if (engine::GameObject* v = data.view.Get()) v->SetActive(active);
    }
    // A hidden item also leaves the layout, so it leaves no gap.
    void SetActive(bool active);

private:
    struct Run {
        engine::Ref<engine::LayoutElement> layoutElement;
        engine::Ref<engine::Component> dataItem;
    };
    engine::Fresh<Run> run_;
};

class ScrollListController : public engine::Component, public MinigameCommons::IDependency, public engine::IDragHandler {
public:
    struct Data {
        engine::Ref<engine::GameObject> template_;
        engine::Ref<engine::GameObject> placeholderTemplate;
        std::vector<engine::Ref<engine::GameObject>> templates;
        // The template found for each data type; a copy keeps what the original found.
        std::unordered_map<std::type_index, engine::Ref<engine::GameObject>> templatesDict;
    };
    Data data;

    ScrollListController() = default;
    ScrollListController(const ScrollListController& other) = default;

    engine::ScrollRect* ScrollRect()
    {
        if (!run_.rect) run_.rect = GetComponent<engine::ScrollRect>();
        return run_.rect.Get();
    }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    template <class T>
    engine::GameObject* GetTemplate();
    template <class T>
    engine::GameObject* CreateTemplateInstance();
    // Null (and nothing added) without a template for T, or when `data` is already listed.
    template <class T>
    engine::GameObject* AddItem(T data, int index);
    template <class T>
    engine::GameObject* AddItem(T data) { return AddItem<T>(std::move(data), ItemCount()); }
    template <class T>
    std::vector<engine::GameObject*> AddItems(const std::vector<T>& dataList, int startIndex);
    template <class T>
    std::vector<engine::GameObject*> AddItems(const std::vector<T>& dataList) { return AddItems(dataList, ItemCount()); }
    template <class T>
    engine::GameObject* GetItem(const T& data) const;
    template <class T>
    void RemoveItem(const T& data);
    // The item at that child position of the content, found by its data.
    template <class T>
    void RemoveItemAt(int itemIndex);

    void Clear();
    void RefreshItems(const std::vector<engine::GameObject*>& sortedItems);
    void AddPlaceholders(int count);
    void ClearPlaceholders();
    const std::vector<engine::Ref<engine::GameObject>>& Placeholders() const { return run_.placeholders; }
    int ItemCount() const { return static_cast<int>(run_.items.size()); }

    // On the scroll view's object it hears the view's drags: a drag more sideways than along the
    // list is handed away (what enables the view again is the owning screen's business).
    void OnDrag(engine::PointerEventData& eventData) override;

private:
    // One listed value; the data is kept here so the item is found even without a data component.
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> data;
        engine::Ref<engine::GameObject> object;
    };
    template <class T>
    std::ptrdiff_t Find(const T& value) const;
    engine::GameObject* Instance(const engine::GameObject* original);
    void Parent(engine::GameObject* go);
    void DestroyItem(std::size_t index);

    struct Run {
        engine::Ref<engine::ScrollRect> rect;
        MinigameCommons::ContainerHandle container;
        std::vector<engine::Ref<engine::GameObject>> placeholders;
        std::vector<Entry> items;
    };
    engine::Fresh<Run> run_;
};

class ScrollLayoutElement : public engine::LayoutElement {
public:
    struct Data {
        bool isVertical = true;
        bool isHorizontal = false;
        float scrollPreferredHeight = 100.f;
        float scrollPreferredWidth = 100.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("isVertical", &Data::isVertical),
                                   JsonMember("isHorizontal", &Data::isHorizontal),
                                   JsonMember("scrollPreferredHeight", &Data::scrollPreferredHeight),
                                   JsonMember("scrollPreferredWidth", &Data::scrollPreferredWidth));
        }
    };
    Data data;

    ScrollLayoutElement() = default;
    ScrollLayoutElement(const ScrollLayoutElement& other) = default;

    float PreferredHeight() const override;
    float PreferredWidth() const override;
    bool IsScrollEnabled() const { return run_.isScrollEnabled; }
    engine::RectTransform* Transfom() const;
    engine::RectTransform* ParentLayoutTransform() const;
    float ParentSize() const;
    float PreferredValue() const;
    float CurrentValue() const;
    float CurrentPosition() const;
    void SetScrollState(bool enabled);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<engine::ScrollRect> scrollRect;
        bool isScrollEnabled = false;
        bool nextScrollEnableValue = false;
    };
    engine::Fresh<Run> run_;
};

class ScrollListItemOcclusion : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::GameObject> viewRoot;
        engine::Ref<engine::ScrollRect> scrollRect;
    };
    Data data;

    ScrollListItemOcclusion() = default;
    ScrollListItemOcclusion(const ScrollListItemOcclusion& other) = default;

    // Rows do not listen to the scroll view one by one: the rows of one view are kept side by
    // side in one list that a single listener walks on every scroll. `viewRoot` is read when the
    // row starts and again by UpdateViewExternal.
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnScroll(glm::vec2) { UpdateView(); }
    void UpdateViewExternal();
    // Half the view's extent plus the row's own, along the scrolling axis: beyond it the row hides.
    float DisableMarginX() const;
    float DisableMarginY() const;

private:
    void UpdateView();

    struct Run {
        engine::Ref<engine::RectTransform> cachedRectTransform;
        engine::Ref<engine::RectTransform> cachedScrollRectTransform;
        engine::Ref<engine::ScrollRect> subscribed;
    };
    engine::Fresh<Run> run_;
};

// A row of a recycled list: shows the data row `index` of whatever its screen lists.
class IRecycledRow {
public:
    virtual ~IRecycledRow() = default;
    virtual void BindRow(int index) = 0;
};

// A vertical list of many data rows of one height that keeps only the rows in sight (and one more)
// as objects, and hands each row a new index as the view scrolls. The list sizes the scroll view's
// content itself, so a layout group or fitter on the content is turned off.
class RecycledScrollList : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::GameObject> rowTemplate;
        float rowHeight = 60.f;
        float spacing = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("rowHeight", &Data::rowHeight), JsonMember("spacing", &Data::spacing));
        }
    };
    Data data;

    RecycledScrollList() = default;
    RecycledScrollList(const RecycledScrollList& other) = default;

    // Sizes the content for `count` rows, makes the row objects still missing and binds them.
    void SetItemCount(int count);
    int ItemCount() const { return run_.count; }
    // Binds every row again (the data behind the indices changed).
    void Refresh();
    // Index bound to each row object (-1 for an unused one), in creation order.
    int RowIndex(std::size_t row) const { return run_.rows[row].index; }
    std::size_t RowCount() const { return run_.rows.size(); }
    engine::GameObject* RowObject(std::size_t row) const { return run_.rows[row].object.Get(); }
    int FirstVisibleIndex() const { return run_.first; }

    void Awake() override;
    void OnDestroy() override;

private:
    struct Row {
        engine::Ref<engine::GameObject> object;
        engine::RectTransform* rect = nullptr;
        IRecycledRow* row = nullptr;
        int index = -1;
    };
    void OnScroll(glm::vec2) { Place(false); }
    void Place(bool rebindAll);
    float Pitch() const { return data.rowHeight + data.spacing; }

    struct Run {
        engine::Ref<engine::ScrollRect> scroll;
        engine::ScrollRect::ScrollRectEvent::Id listener{};
        std::vector<Row> rows;
        int count = 0;
        int first = -1;
    };
    engine::Fresh<Run> run_;
};

class ScrollDragHandler : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    using DragEvent = engine::UIEvent<>;
    DragEvent OnEndDragEvent;

    ScrollDragHandler() = default;

    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override { OnEndDragEvent.Invoke(); }
};

// Templates --------------------------------------------------------------------------------------

template <class T>
engine::GameObject* ScrollListController::GetTemplate()
{
    const std::type_index type(typeid(T));
    if (auto it = data.templatesDict.find(type); it != data.templatesDict.end() && it->second) return it->second.Get();
    engine::GameObject* chosen = nullptr;
    if (engine::GameObject* t = data.template_.Get(); t && t->GetComponent<IScrollListItem<T>>())
        chosen = t;
    else
        for (const auto& candidate : data.templates)
            if (engine::GameObject* t = candidate.Get(); t && t->GetComponent<IScrollListItem<T>>()) {
                chosen = t;
                break;
            }
    if (chosen) data.templatesDict[type] = chosen;
    return chosen;
}

template <class T>
engine::GameObject* ScrollListController::CreateTemplateInstance()
{
    engine::GameObject* original = GetTemplate<T>();
    return original ? Instance(original) : nullptr;
}

template <class T>
std::ptrdiff_t ScrollListController::Find(const T& value) const
{
    const std::type_index type(typeid(T));
    for (std::size_t i = 0; i < run_.items.size(); ++i)
        if (run_.items[i].type == type && *static_cast<const T*>(run_.items[i].data.get()) == value)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

template <class T>
engine::GameObject* ScrollListController::AddItem(T value, int index)
{
    if (Find(value) >= 0) return nullptr;
    engine::GameObject* go = CreateTemplateInstance<T>();
    if (!go) return nullptr;
    Parent(go);
    go->GetTransform()->SetSiblingIndex(index);
    if (auto* item = go->GetComponent<ScrollListItem>()) item->Init<T>(value);
    run_.items.push_back({std::type_index(typeid(T)), std::make_shared<const T>(std::move(value)), engine::Ref(go)});
    return go;
}

template <class T>
std::vector<engine::GameObject*> ScrollListController::AddItems(const std::vector<T>& dataList, int startIndex)
{
    std::vector<engine::GameObject*> out;
    out.reserve(dataList.size());
    for (const T& value : dataList)
        if (engine::GameObject* go = AddItem<T>(value, startIndex)) {
            out.push_back(go);
            ++startIndex;
        }
    return out;
}

template <class T>
engine::GameObject* ScrollListController::GetItem(const T& value) const
{
    const std::ptrdiff_t i = Find(value);
    return i < 0 ? nullptr : run_.items[static_cast<std::size_t>(i)].object.Get();
}

template <class T>
void ScrollListController::RemoveItem(const T& value)
{
    const std::ptrdiff_t i = Find(value);
    if (i >= 0) DestroyItem(static_cast<std::size_t>(i));
}

template <class T>
void ScrollListController::RemoveItemAt(int itemIndex)
{
    engine::ScrollRect* scroll = ScrollRect();
    engine::Transform* content = scroll ? static_cast<engine::Transform*>(scroll->Content()) : nullptr;
    if (!content || itemIndex < 0 || itemIndex >= content->ChildCount()) return;
    auto* item = content->GetChild(itemIndex)->GetGameObject()->GetComponent<ScrollListItem>();
    auto* listed = item ? dynamic_cast<IScrollListItem<T>*>(item->DataItem()) : nullptr;
    if (listed) RemoveItem<T>(listed->GetData());
}
