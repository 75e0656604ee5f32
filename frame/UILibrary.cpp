#include "frame/UILibrary.h"

#include "engine/core/GameObject.h"

#include <algorithm>

engine::Routine UILibraryLayoutManager::InitializeLayout()
{
    co_await engine::WaitForEndOfFrame{};
    onInitializeLayout.Invoke();
    onElementSizeChanged.Invoke();
}

engine::Routine UILibraryLayoutManager::OnCheckContainersForScrolling()
{
    co_await engine::WaitForEndOfFrame{};
    onCheckForScrolling.Invoke();
}

void LayoutSubscription::Subscribe(OnCommonEvent UILibraryLayoutManager::*event, std::function<void()> listener)
{
    Unsubscribe();
    _event = event;
    _id = (UILibraryLayoutManager::instance()->*event).Add(std::move(listener));
}

void LayoutSubscription::Unsubscribe()
{
    if (_id != 0 && _event && UILibraryLayoutManager::IsInstanceExist())
        (UILibraryLayoutManager::instance()->*_event).Remove(_id);
    _id = 0;
    _event = nullptr;
}

glm::vec2 UILibraryContentEntry::GetDimensions() const
{
    const auto* rect = entryRect.Get();
    return rect ? rect->GetRect().Size() : glm::vec2(0.f);
}

void UILibraryContentEntry::GrowRect(glm::vec4& bounds) const
{
    const auto* rect = entryRect.Get();
    if (!rect) return;
    const glm::vec2 p = rect->AnchoredPosition();
    const glm::vec2 size = GetDimensions();
    bounds.x = 0.f;
    bounds.y = std::min(bounds.y, p.y);
    bounds.z = std::max(bounds.z, p.x + size.x);
    bounds.w = std::max(bounds.w, p.y + size.y);
}

void UILibraryContentEntry::ApplyResizeFactor(float factorX, float factorY)
{
    if (auto* rect = entryRect.Get()) {
        const glm::vec2 p = rect->AnchoredPosition();
        rect->SetAnchoredPosition({p.x * factorX, p.y * factorY});
    }
}

UILibraryContentContainer::UILibraryContentContainer(const UILibraryContentContainer& other)
    : engine::Component(other), referenceWidth(other.referenceWidth), referenceHeight(other.referenceHeight),
      minWidth(other.minWidth), maxWidth(other.maxWidth), minHeight(other.minHeight), maxHeight(other.maxHeight),
      targetRatio(other.targetRatio)
{
}

void UILibraryContentContainer::OnEnable()
{
    targetRatio = referenceHeight != 0.f ? referenceWidth / referenceHeight : 1.f;
    containerRect = dynamic_cast<engine::RectTransform*>(GetTransform());
    content.clear();
    for (auto* entry : GetComponentsInChildren<UILibraryContentEntry>(false)) content.emplace_back(entry);
    _sizeChanged.Subscribe(&UILibraryLayoutManager::onElementSizeChanged, [this] { CheckContainer(); });
    _scrolling.Subscribe(&UILibraryLayoutManager::onCheckForScrolling, [this] { CheckScrolling(); });
}

void UILibraryContentContainer::OnDisable()
{
    _sizeChanged.Unsubscribe();
    _scrolling.Unsubscribe();
}

void UILibraryContentContainer::OnDestroy()
{
    _sizeChanged.Unsubscribe();
    _scrolling.Unsubscribe();
}

void UILibraryContentContainer::CheckContainer()
{
    auto* rect = containerRect.Get();
    if (!rect) return;
    glm::vec4 bounds(50000.f, 50000.f, -50000.f, -50000.f);
    for (const auto& entry : content)
        if (auto* e = entry.Get()) e->GrowRect(bounds);
    const float width = std::clamp(bounds.z - bounds.x, minWidth, maxWidth);
    const float height = width / targetRatio;

    const glm::vec2 old = rect->GetRect().Size();
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    // A container of no size yet has nothing to scale its entries from.
    const float fx = old.x != 0.f ? width / old.x : 1.f;
    const float fy = old.y != 0.f ? height / old.y : 1.f;
    for (const auto& entry : content)
        if (auto* e = entry.Get()) e->ApplyResizeFactor(fx, fy);
    UILibraryLayoutManager::instance()->CheckContainersForScrolling();
}
