#pragma once
// The text label: a string (with rich-text tags unless switched off), font, size, style, line
// spacing, alignment, wrapping and truncation, and best fit (the largest size between a minimum
// and a maximum that fits the rect). Its preferred width is the unwrapped text's width and its
// preferred height the wrapped text's height at the rect's width, both from font metrics, so
// layouts and fitters size labels the same way on every run. One class serves as the plain and
// the rich-text label.

#include "engine/core/Fresh.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextGenerator.h"

#include <string>

namespace engine {

class Text : public MaskableGraphic, public ILayoutElement {
public:
    Text() = default;
    Text(const Text& other) = default;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // What the label shows: the text without its tags.
    std::string DisplayedText() const;

    Font* GetFont() const;
    void SetFont(Font* font);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    bool SupportRichText() const { return _richText; }
    void SetSupportRichText(bool rich);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool ResizeTextForBestFit() const { return _bestFit; }
    void SetResizeTextForBestFit(bool fit);
    int ResizeTextMinSize() const { return _bestFitMin; }
    void SetResizeTextMinSize(int size);
    int ResizeTextMaxSize() const { return _bestFitMax; }
    void SetResizeTextMaxSize(int size);
    void SetColor(const Color& color) override;

    // Layout sizes are measured in canvas units, so one pixel per unit.
    float PixelsPerUnit() const { return 1.f; }
    // Settings for laying this label out in a rect of `extents`.
    TextGenerationSettings GetGenerationSettings(const glm::vec2& extents) const;
    // The layout of the label in its rect (as drawn).
    const TextGenerator& CachedTextGenerator();
    // A generator for measuring other texts or settings (the label's layout queries use it).
    TextGenerator& CachedTextGeneratorForLayout() const { return _layoutGenerator; }

    const Texture* MainTexture() const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return 0.f; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.f; }
    float MinHeight() const override { return 0.f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.f; }
    int LayoutPriority() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool UsesPixelScale() const override { return true; }
    bool NeedsRebuild() const override;

private:
    void Changed();

    std::string _text;
    Ref<Font> _font;
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    float _lineSpacing = 1.f;
    bool _richText = true;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    bool _bestFit = false;
    int _bestFitMin = 10;
    int _bestFitMax = 40;

    // Measurements, keyed by a version bumped on every change.
    Fresh<unsigned, 1> _version;
    mutable Fresh<unsigned> _preferredWidthVersion;
    mutable Fresh<float> _preferredWidth;
    mutable Fresh<unsigned> _preferredHeightVersion;
    mutable Fresh<float, engine::Real(-1.f)> _preferredHeightWidth;
    mutable Fresh<float> _preferredHeight;
    mutable Fresh<TextGenerator> _layoutGenerator;
    Fresh<TextGenerator> _generator;
    Fresh<unsigned> _generatorVersion;
    Fresh<Rect> _generatorRect;
    Fresh<unsigned> _meshAtlasGeneration;
};

} // namespace engine
