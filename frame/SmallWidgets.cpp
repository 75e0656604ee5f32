#include "frame/SmallWidgets.h"

#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

void ProgressBar::SetValue(float v)
{
    const float clamped = std::clamp(v, 0.f, 1.f);
    // Compared after clamping, so with 1 stored a call with 1.5 also ends here without a redraw.
    if (clamped == progressValue) return;
    progressValue = clamped;
    OnSetValue();
    UpdatePercentLabel();
}

void ProgressBar::UpdatePercentLabel()
{
    // Rounded to the nearest whole percent: 0.989 shows as "99%".
    if (auto* label = percentLabel.Get())
        label->SetText(std::to_string(static_cast<int>(std::lround(progressValue * 100.f))) + "%");
}

void ProgressBarImage::OnSetValue()
{
    if (auto* image = valueImage.Get()) {
        image->SetFillAmount(progressValue);
        image->Rebuild();
    }
}

void ProgressBarLayout::OnSetValue()
{
    auto* track = parent.Get();
    auto* bar = value.Get();
    if (!track || !bar) return;
    if (!valueImage) valueImage = bar->GetGameObject()->GetComponent<engine::Image>();
    auto* image = valueImage.Get();
    // At 0 the bar's object is switched off; it comes back with the next value above 0. Without
    // the flag its active state is left alone.
    if (needHideWhenNoValue && image)
        image->GetGameObject()->SetActive(progressValue > std::numeric_limits<float>::denorm_min());
    // With a track of 200, a padding of 10 and a value of 0.5 the bar is 95 long. A sprite 20 long
    // takes over once the value falls below about 0.105.
    const float trackLength = isHorizontal ? track->GetRect().width : track->GetRect().height;
    float spriteLength = 0.f;
    if (image && image->GetSprite())
        spriteLength = isHorizontal ? image->GetSprite()->TextureRect().width : image->GetSprite()->TextureRect().height;
    // The bar never gets shorter than its own sprite.
    const float length = std::max((trackLength - padding) * progressValue, spriteLength);
    const glm::vec2 size = bar->SizeDelta();
    bar->SetSizeDelta(isHorizontal ? glm::vec2(length, size.y) : glm::vec2(size.x, length));
}

void MaskedProgressBar::SetProgress(float v)
{
    progress = v;
    // With widths 10 to 110, a progress of 0.5 gives a mask 60 wide; its height is kept.
    if (auto* mask = maskTransform.Get())
        mask->SetSizeDelta({minWidth + (maxWidth - minWidth) * v, mask->SizeDelta().y});
}

engine::Text* TextLayoutElement::GetText()
{
    if (!text) text = GetComponent<engine::Text>();
    return text.Get();
}

engine::RectTransform* TextLayoutElement::Rect()
{
    if (!rt) rt = dynamic_cast<engine::RectTransform*>(GetTransform());
    return rt.Get();
}

const engine::Text* TextLayoutElement::Label() const
{
    // Fills the same cache as GetText, so either may run first.
    if (!text) text = GetComponent<engine::Text>();
    return text.Get();
}

void TextLayoutElement::CalculateLayoutInputHorizontal()
{
    if (auto* t = GetText()) t->CalculateLayoutInputHorizontal();
}
void TextLayoutElement::CalculateLayoutInputVertical()
{
    if (auto* t = GetText()) t->CalculateLayoutInputVertical();
}
float TextLayoutElement::MinWidth() const { return Label() ? Label()->MinWidth() : 0.f; }
float TextLayoutElement::PreferredWidth() const { return Label() ? Label()->PreferredWidth() : 0.f; }
float TextLayoutElement::FlexibleWidth() const { return Label() ? Label()->FlexibleWidth() : -1.f; }
float TextLayoutElement::MinHeight() const { return Label() ? Label()->MinHeight() : 0.f; }
float TextLayoutElement::PreferredHeight() const { return Label() ? Label()->PreferredHeight() : 0.f; }
float TextLayoutElement::FlexibleHeight() const { return Label() ? Label()->FlexibleHeight() : -1.f; }
int TextLayoutElement::LayoutPriority() const { return Label() ? Label()->LayoutPriority() : 0; }

void ImageColor::ModifyMesh(engine::VertexHelper& vh)
{
    if (!IsActive()) return;
    const engine::Color32 c(color);
    engine::UIVertex v;
    for (int i = 0; i < vh.CurrentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        // Replaces the vertex colour instead of blending with it; the other vertex data goes back
        // as it was read.
        v.color = c;
        vh.SetUIVertex(v, i);
    }
}

void ToggleObjects::Awake()
{
    run_.toggle = GetComponent<engine::Toggle>();
    auto* toggle = run_.toggle.Get();
    if (!toggle) return;
    run_.listener = toggle->OnValueChanged().AddListener([this](bool on) { Apply(on); });
    Apply(toggle->IsOn());
}

void ToggleObjects::OnDestroy()
{
    if (auto* toggle = run_.toggle.Get(); toggle && run_.listener)
        toggle->OnValueChanged().RemoveListener(run_.listener);
    run_.listener = 0;
}

void ToggleObjects::Apply(bool isOn)
{
    for (auto& o : data.isOnObjects)
        if (auto* object = o.Get()) object->SetActive(isOn);
    for (auto& o : data.isOffObjects)
        if (auto* object = o.Get()) object->SetActive(!isOn);
}

int EventSystemDragThreshold::ThresholdPixels(float percent, int screenHeight)
{
    // The fraction is dropped: 1 percent of 1080 is 10.8 and gives 10.
    return static_cast<int>(percent * static_cast<float>(screenHeight) / 100.f);
}

void EventSystemDragThreshold::Start()
{
    if (auto* system = GetComponent<engine::EventSystem>())
        system->SetPixelDragThreshold(ThresholdPixels(thresholdPercent, engine::Screen::Height()));
}
