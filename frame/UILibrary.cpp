#include "frame/UILibrary.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <string>

engine::Routine UILibraryLayoutManager::InitializeLayout()
{
    co_await engine::WaitForEndOfFrame{};
    // Invoked first, so that captions have their final widths before the containers measure their
    // entries.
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
    // A subscription holds one listener at a time, so enabling again replaces the old one instead
    // of adding a second.
    Unsubscribe();
    _event = event;
    // The event is named by a member pointer, so that Unsubscribe can find it again on the
    // manager. Asking for the instance here creates the manager if there is none.
    _id = (UILibraryLayoutManager::instance()->*event).Add(std::move(listener));
}

void LayoutSubscription::Unsubscribe()
{
    // The existence check comes first because instance() would otherwise create a new manager just
    // to remove a listener from it.
    if (_id != 0 && _event && UILibraryLayoutManager::IsInstanceExist())
        (UILibraryLayoutManager::instance()->*_event).Remove(_id);
    // Cleared even when no manager is left, which makes a second call, as from OnDisable and then
    // OnDestroy, do nothing.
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
    // The left edge is pinned to 0, so the width counts from the origin: an entry at x 30 that is
    // 100 wide needs 130.
    bounds.x = 0.f;
    bounds.y = std::min(bounds.y, p.y);
    bounds.z = std::max(bounds.z, p.x + size.x);
    bounds.w = std::max(bounds.w, p.y + size.y);
}

// Moves the entry in proportion to its container; its own size stays as it is.
void UILibraryContentEntry::ApplyResizeFactor(float factorX, float factorY)
{
    if (auto* rect = entryRect.Get()) {
        const glm::vec2 p = rect->AnchoredPosition();
        rect->SetAnchoredPosition({p.x * factorX, p.y * factorY});
    }
}

UILibraryContentContainer::UILibraryContentContainer(const UILibraryContentContainer& other) = default;

void UILibraryContentContainer::OnEnable()
{
    data.targetRatio = data.referenceHeight != 0.f ? data.referenceWidth / data.referenceHeight : 1.f;
    run_.containerRect = dynamic_cast<engine::RectTransform*>(GetTransform());
    run_.content.clear();
    for (auto* entry : GetComponentsInChildren<UILibraryContentEntry>(false)) run_.content.emplace_back(entry);
    run_.sizeChanged.Subscribe(&UILibraryLayoutManager::onElementSizeChanged, [this] { CheckContainer(); });
    run_.scrolling.Subscribe(&UILibraryLayoutManager::onCheckForScrolling, [this] { CheckScrolling(); });
}

void UILibraryContentContainer::OnDisable()
{
    run_.sizeChanged.Unsubscribe();
    run_.scrolling.Unsubscribe();
}

void UILibraryContentContainer::OnDestroy()
{
    run_.sizeChanged.Unsubscribe();
    run_.scrolling.Unsubscribe();
}

void UILibraryContentContainer::CheckContainer()
{
    auto* rect = run_.containerRect.Get();
    if (!rect) return;
    glm::vec4 bounds(50000.f, 50000.f, -50000.f, -50000.f);
    for (const auto& entry : run_.content)
        if (auto* e = entry.Get()) e->GrowRect(bounds);
    const float width = std::clamp(bounds.z - bounds.x, data.minWidth, data.maxWidth);
    const float height = width / data.targetRatio;

    const glm::vec2 old = rect->GetRect().Size();
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    // A container of no size yet has nothing to scale its entries from.
    const float fx = old.x != 0.f ? width / old.x : 1.f;
    const float fy = old.y != 0.f ? height / old.y : 1.f;
    for (const auto& entry : run_.content)
        if (auto* e = entry.Get()) e->ApplyResizeFactor(fx, fy);
    UILibraryLayoutManager::instance()->CheckContainersForScrolling();
}

// Tries ever shorter beginnings of the source, measuring each in the label itself: "abcd" becomes
// "abc...", then "ab...". At least one character goes, so call it only for text that is too wide.
// If nothing fits, the bare "..." stays.
void CutWithEllipsis(engine::Text& label, const std::string& source, float room)
{
    for (std::size_t n = source.empty() ? 0 : source.size() - 1;; --n) {
        // Never cut inside a UTF-8 sequence.
        while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80) --n;
        label.SetText(source.substr(0, n) + "...");
        if (label.PreferredWidth() <= room || n == 0) return;
    }
}

UILibraryButton::UILibraryButton(const UILibraryButton& other) = default;

void UILibraryButton::OnEnable()
{
    run_.initialize.Subscribe(&UILibraryLayoutManager::onInitializeLayout, [this] { CheckText(); });
    if (!data.buttonText) data.buttonText = GetComponentInChildren<engine::Text>(true);
    if (auto* label = data.buttonText.Get()) label->SetText(data.text);
}

void UILibraryButton::CheckText()
{
    auto* label = data.buttonText.Get();
    if (!label) return;
    const float r = static_cast<float>(data.textLeftRightReservedWidth);
    const float minW = static_cast<float>(data.minWidth), maxW = static_cast<float>(data.maxWidth);
    data.text = label->GetText();
    float p = label->PreferredWidth();
    const float span = maxW - minW + 2.f * r;
    const float t = span != 0.f ? std::clamp((p - (minW - 2.f * r)) / span, 0.f, 1.f) : 1.f;
    float size = std::round(minW + (maxW - minW) * t);
    float room = size - 2.f * r;

    if (p > room) {
        // Widened by whole units, rounded up, so that a widened caption is not then cut.
        const float grow = std::ceil(p - room);
        if (size + grow <= maxW) {
            size += grow;
            room = size - 2.f * r;
        } else {
            while (p > room && label->FontSize() > data.minFontSize) {
                label->SetFontSize(label->FontSize() - 1);
                p = label->PreferredWidth();
            }
            if (label->FontSize() < data.minFontSize) label->SetFontSize(data.minFontSize);
        }
    } else {
        // Grows while the caption fits, and keeps the largest size that fits.
        while (label->FontSize() < data.maxFontSize) {
            label->SetFontSize(label->FontSize() + 1);
            p = label->PreferredWidth();
            if (p > room) {
                label->SetFontSize(label->FontSize() - 1);
                p = label->PreferredWidth();
                break;
            }
        }
    }
    if (p > room && label->FontSize() < data.maxFontSize) CutWithEllipsis(*label, data.text, room);

    std::vector<engine::RectTransform*> rects;
    if (auto* own = dynamic_cast<engine::RectTransform*>(GetTransform())) rects.push_back(own);
    for (auto* rect : GetComponentsInChildren<engine::RectTransform>(false))
        if (std::find(rects.begin(), rects.end(), rect) == rects.end()) rects.push_back(rect);
    for (auto* rect : rects) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size);
}

UILibraryText::UILibraryText(const UILibraryText& other) = default;

void UILibraryText::OnEnable()
{
    run_.initialize.Subscribe(&UILibraryLayoutManager::onInitializeLayout, [this] { OnInitializeLayout(); });
}

void UILibraryText::CheckText()
{
    auto* label = GetComponent<engine::Text>();
    auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
    if (!label || !rect) return;
    const float w = label->PreferredWidth();
    const float wc = std::trunc(std::clamp(w, float(data.minWidth), float(data.maxWidth)));
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, wc);
    const float h = label->PreferredHeight();
    const float hc = std::trunc(std::clamp(h, float(data.minHeight), float(data.maxHeight)));
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, hc);

    if (w < wc && h < hc) {
        while (label->FontSize() < data.maxFontSize && label->PreferredHeight() < hc) {
            label->SetFontSize(label->FontSize() + 1);
            if (label->PreferredHeight() > hc) {
                label->SetFontSize(label->FontSize() - 1);
                break;
            }
        }
    } else if (w > wc && h > hc) {
        while (label->FontSize() > data.minFontSize && label->PreferredHeight() > hc)
            label->SetFontSize(label->FontSize() - 1);
        if (label->PreferredHeight() > hc) {
            const std::string source = label->GetText();
            for (std::size_t n = source.empty() ? 0 : source.size() - 1;; --n) {
                label->SetText(source.substr(0, n) + "...");
                if (label->PreferredHeight() <= hc || n == 0) break;
            }
        }
    }
}

void UILibraryContentContainer::SetScrollEnable(bool enable)
{
    auto* scroll = GetComponent<engine::ScrollRect>();
    // The scroll component's own state stands for the mask and the scrollbar too, so these are not
    // touched when it already matches.
    if (!scroll || scroll->IsEnabled() == enable) return;
    // Reset before the component is switched off, so that the content does not stay at a scrolled
    // offset.
    if (!enable) scroll->SetVerticalNormalizedPosition(0.f);
    if (auto* viewport = scroll->Viewport()) {
        if (auto* mask = viewport->GetGameObject()->GetComponent<engine::Mask>()) mask->SetEnabled(enable);
        if (auto* mask = viewport->GetGameObject()->GetComponent<engine::RectMask2D>()) mask->SetEnabled(enable);
    }
    if (auto* bar = scroll->VerticalScrollbar()) bar->GetGameObject()->SetActive(enable);
    scroll->SetEnabled(enable);
}

void UILibraryContentContainer::Update()
{
    if (engine::Input::GetKeyDown(engine::KeyCode::E)) SetScrollEnable(true);
    // Handled second, so if both keys go down in the same frame, scrolling ends up off.
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) SetScrollEnable(false);
}
