#include "frame/CanvasRoot.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

engine::Camera* CanvasRoot::CanvasCamera() const
{
    return run_.canvas ? run_.canvas->WorldCamera() : nullptr;
}

bool CanvasRoot::IsMobilePlatform()
{
    const std::string& platform = engine::Application::PlatformName();
    return platform == "Android" || platform == "IPhonePlayer" || platform == "iOS";
}

void CanvasRoot::Awake()
{
    run_.rectTransform = dynamic_cast<engine::RectTransform*>(GetTransform());
    run_.canvas = GetComponent<engine::Canvas>();
    run_.lastSafeArea = engine::Screen::SafeArea().Size();
    run_.mobile = IsMobilePlatform();
}

void CanvasRoot::Start() { ApplySafeArea(); }

void CanvasRoot::Update()
{
    if (!run_.mobile) return;
    // Only a change of size re-fits: a safe area that only moved keeps the fitting it has.
    const glm::vec2 size = engine::Screen::SafeArea().Size();
    if (size != run_.lastSafeArea) {
        run_.lastSafeArea = size;
        ApplySafeArea();
    }
}

void CanvasRoot::ApplySafeArea()
{
    auto* target = data.safeAreaTransform.Get();
    if (!target) return;
    const engine::Rect s = engine::Screen::SafeArea();
    const engine::Rect p =
        run_.canvas ? run_.canvas->PixelRect()
                    : engine::Rect(0.f, 0.f, float(engine::Screen::Width()), float(engine::Screen::Height()));
    if (p.width <= 0.f || p.height <= 0.f) return;
    target->SetAnchorMin({s.x / p.width, s.y / p.height});
    target->SetAnchorMax({(s.x + s.width) / p.width, (s.y + s.height) / p.height});
}

glm::vec2 CanvasRoot::WorldToScreenPosition(const glm::vec3& worldPosition, const engine::Camera* usingCamera) const
{
    const glm::vec3 v = usingCamera ? usingCamera->WorldToViewportPoint(worldPosition) : glm::vec3(0.f);
    const glm::vec2 size = run_.rectTransform ? run_.rectTransform->SizeDelta() : glm::vec2(0.f);
    const float w = static_cast<float>(static_cast<int>(size.x));
    const float h = static_cast<float>(static_cast<int>(size.y));
    return {v.x * w - w * 0.5f, v.y * h - h * 0.5f};
}

glm::vec2 CanvasRoot::ScreenPointToLocalPointInRectangle(const glm::vec2& screenPoint,
                                                         const engine::RectTransform* rect) const
{
    glm::vec2 local(0.f);
    if (!rect) return local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, CanvasCamera(), local))
        return glm::vec2(0.f);
    return local;
}
