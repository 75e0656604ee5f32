#include "services/CustomText.h"

#include "services/LocalizationManager.h"
#include "services/TextStyleManager.h"
#include "engine/ui/UIGradient.h"

#include "frame/WNXLogger.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

#include <typeinfo>
#include <vector>

namespace {

// Byte offsets where the UTF-8 characters of `text` begin.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so every other byte starts a character. The
    // bytes 61 C3 A9 ("a" and an accented e) give offsets 0 and 1.
    std::vector<std::size_t> starts;
    starts.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    return starts;
}

// Compares the dynamic type, so an effect of a derived class is not taken for its base. Without
// this, a lookup for one effect could return, and then destroy, another that inherits from it.
template <class Effect>
Effect* FindExactly(engine::GameObject& go)
{
    for (engine::BaseMeshEffect* effect : go.GetComponents<engine::BaseMeshEffect>()) {
        if (typeid(*effect) == typeid(Effect)) return static_cast<Effect*>(effect);
    }
    return nullptr;
}

// Brings the object to the wanted state from either side: an existing effect is reused rather than
// doubled, and an unwanted one is removed at once.
template <class Effect>
void ApplyEffect(engine::GameObject& go, bool use, const EffectSettings& settings)
{
    Effect* effect = FindExactly<Effect>(go);
    if (!use) {
        if (effect) engine::Object::DestroyImmediate(effect);
        return;
    }
    if (!effect) effect = go.AddComponent<Effect>();
    effect->SetEffectColor(settings.effectColor);
    effect->SetEffectDistance(settings.effectDistance);
    effect->SetUseGraphicAlpha(settings.useGraphicAlpha);
}

} // namespace

CustomText::CustomText(const CustomText& other) = default;

// Only an unset style is resolved here. After SetStyleName the old item stays in use until
// UpdateTextStyle runs again.
const TextStyleItem& CustomText::CurrentStyle()
{
    if (!currentStyle) UpdateTextStyle();
    return *currentStyle;
}

void CustomText::UpdateTextStyle()
{
    if (data.styleName.empty()) data.styleName = CustomStyleName;
    const std::string& language = Localization::LocalizationManager::CurrentLanguage();
    const TextStyleItem* style = nullptr;
    if (data.styleName != CustomStyleName) {
        style = TextStyleManager::instance()->GetStyle(data.styleName, language);
        // A name the registry does not hold: the label keeps to its own style.
        if (!style)
            WNX_LOGGER_WARNING("TextStyle", "no text style '" + data.styleName + "'; the label's own style is used",
                               this);
    }
    if (!style) style = &data.customStyle.GetTextStyleItem(language);
    currentStyle = *style;

    engine::Font* font = currentStyle->font.Get();
    SetFont(font ? font : engine::Font::GetDefault());
    SetColor(currentStyle->fontColor);
    SetFontStyle(currentStyle->fontStyle);

    engine::GameObject& go = *GetGameObject();
    engine::UIGradient* gradient = go.GetComponent<engine::UIGradient>();
    if (currentStyle->isUseGradient) {
        if (!gradient) gradient = go.AddComponent<engine::UIGradient>();
        gradient->SetTopColor(engine::Color32(currentStyle->gradientSettings.topColor));
        gradient->SetBottomColor(engine::Color32(currentStyle->gradientSettings.bottomColor));
    } else if (gradient) {
        engine::Object::DestroyImmediate(gradient);
    }
    ApplyEffect<engine::Outline>(go, currentStyle->isUseOutline, currentStyle->outlineSettings);
    ApplyEffect<engine::Shadow>(go, currentStyle->isUseShadow, currentStyle->shadowSettings);
}

void CustomText::SetTextColor(const engine::Color& color)
{
    data.customStyle.GetTextStyleItem("").fontColor = color;
}

void CustomText::OnEnable()
{
    Text::OnEnable();
    if (!run_.localizeListener)
        run_.localizeListener = Localization::LocalizationManager::OnLocalizeEvent().Add([this] { UpdateTextStyle(); });
    // Also catches up with a language change made while the label was disabled.
    UpdateTextStyle();
}

void CustomText::OnDisable()
{
    if (run_.localizeListener)
        Localization::LocalizationManager::OnLocalizeEvent().Remove(std::exchange(run_.localizeListener, 0));
    Text::OnDisable();
}

// Fitting ------------------------------------------------------------------------------------------

const std::string& CustomText::FullText()
{
    // With "Hello world" shown as "Hello...", an unchanged label still answers "Hello world". Once
    // the owner sets "Bye", the texts differ and "Bye" becomes the full text.
    if (_shownCut.empty() || GetText() != _shownCut) {
        _fullText = GetText();
        _shownCut.clear();
    }
    return _fullText;
}

// Measures at the rect's present width and the current font size; the division turns pixels into
// layout units.
float CustomText::MeasureHeight(std::string_view text)
{
    const engine::RectTransform* rect = GetRectTransform();
    const float width = rect ? rect->GetRect().width : 0.f;
    return CachedTextGeneratorForLayout().GetPreferredHeight(text, GetGenerationSettings({width, 0.f})) / PixelsPerUnit();
}

float CustomText::MeasureWidth(std::string_view text)
{
    const engine::RectTransform* rect = GetRectTransform();
    const float height = rect ? rect->GetRect().height : 0.f;
    return CachedTextGeneratorForLayout().GetPreferredWidth(text, GetGenerationSettings({0.f, height})) / PixelsPerUnit();
}

// Starts from the largest size each time, so the font can grow back when the text gets shorter.
// With sizes 30 down to 28 there are at most three measurements, and the last size tried stays
// set.
float CustomText::ResizeFontToHeight(float target)
{
    const TextStyleItem& style = CurrentStyle();
    const std::string text = FullText();
    SetFontSize(style.maxFontSize);
    float measured = MeasureHeight(text);
    while (measured > target && FontSize() > style.minFontSize) {
        SetFontSize(FontSize() - 1);
        measured = MeasureHeight(text);
    }
    return measured;
}

// Overwrites any size chosen by the height fitting; the pass that runs last decides.
float CustomText::ResizeFontToWidth(float target)
{
    const TextStyleItem& style = CurrentStyle();
    const std::string text = FullText();
    SetFontSize(style.maxFontSize);
    float measured = MeasureWidth(text);
    while (measured > target && FontSize() > style.minFontSize) {
        SetFontSize(FontSize() - 1);
        measured = MeasureWidth(text);
    }
    return measured;
}

// Takes the measure of the full text, so a fitting text is shown untouched. "Hello" is tried as
// "Hell...", then "Hel...", and at the shortest "H...". Cutting at character starts never splits a
// UTF-8 sequence.
template <class Measure>
float CustomText::CutToFit(float measured, float limit, Measure measure)
{
    const std::string full = FullText();
    const std::vector<std::size_t> starts = CharacterStarts(full);
    std::size_t keep = starts.size();
    std::string shown = full;
    while (measured > limit && keep > 1) {
        --keep;
        shown.assign(full, 0, starts[keep]);
        shown += Ellipsis;
        measured = measure(shown);
    }
    SetText(shown);
    _fullText = full;
    // Empty means nothing was cut, so the next FullText reads the label again.
    _shownCut = shown == full ? std::string() : shown;
    return measured;
}

void CustomText::CalculateLayoutInputVertical()
{
    Text::CalculateLayoutInputVertical();
    float target = data.minHeightField;
    if (data.resizePriority != ResizePriority::None) {
        if (data.rectResizeType == RectResizeType::HeightConst) return;
        target = data.resizePriority == ResizePriority::FirstResizeRect ? data.maxHeight : data.minHeightField;
    }
    float h = ResizeFontToHeight(target);
    if (h < data.minHeightField) {
        h = data.minHeightField;
        SetText(FullText());
        _shownCut.clear();
    } else {
        const float limit = data.resizePriority != ResizePriority::None ? data.maxHeight : data.minHeightField;
        h = CutToFit(h, limit, [this](std::string_view text) { return MeasureHeight(text); });
    }
    calculatedPreferredHeight = h;
}

void CustomText::CalculateLayoutInputHorizontal()
{
    Text::CalculateLayoutInputHorizontal();
    if (data.resizePriority == ResizePriority::None || data.rectResizeType == RectResizeType::WidthConst) return;
    const float target = data.resizePriority == ResizePriority::FirstResizeFont ? data.minWidthField : data.maxWidth;
    float w = ResizeFontToWidth(target);
    if (w > data.maxWidth) {
        w = CutToFit(w, data.maxWidth, [this](std::string_view text) { return MeasureWidth(text); });
    } else {
        if (w < data.minWidthField) w = data.minWidthField;
        SetText(FullText());
        _shownCut.clear();
    }
    calculatedPreferredWidth = w;
}

float CustomText::PreferredHeight() const
{
    return data.resizePriority != ResizePriority::None && data.rectResizeType == RectResizeType::WidthConst
               ? calculatedPreferredHeight
               : data.minHeightField;
}

float CustomText::PreferredWidth() const
{
    return data.resizePriority != ResizePriority::None && data.rectResizeType == RectResizeType::HeightConst
               ? calculatedPreferredWidth
               : data.minWidthField;
}
