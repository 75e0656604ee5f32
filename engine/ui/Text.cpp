/*
 * Lays out a label's text and turns the glyphs into textured quads from the shared font atlas.
 * Setters that change the outcome raise _version, and the cached width, height and glyph layout
 * each remember the version they were made from, so they are recomputed only when next asked for.
 * Mesh building takes the cached layout, rasterises glyphs at the pixel scale and notes the atlas
 * generation its texture coordinates belong to.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Every setter that alters the layout must end here: without the new version the caches would go
// on returning results for the old settings.
void Text::Changed()
{
    ++_version;
    SetAllDirty();
}

void Text::SetText(std::string text)
{
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}

std::string Text::DisplayedText() const { return _richText ? TextGenerator::StripTags(_text) : _text; }

Font* Text::GetFont() const
{
    Font* f = _font.Get();
    // Without a font of its own the label uses the default one, so SetFont(nullptr) returns to it.
    return f ? f : Font::GetDefault();
}

void Text::SetFont(Font* font)
{
    if (_font.Get() == font) return;
    _font = font;
    Changed();
}

void Text::SetFontSize(int size)
{
    // Clamped before the comparison, so asking for 400 when the size is already 300 changes
    // nothing.
    size = std::clamp(size, 0, 300);
    if (size == _fontSize) return;
    _fontSize = size;
    Changed();
}

void Text::SetFontStyle(FontStyle style)
{
    if (style == _fontStyle) return;
    _fontStyle = style;
    Changed();
}

void Text::SetLineSpacing(float spacing)
{
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    Changed();
}

void Text::SetSupportRichText(bool rich)
{
    if (rich == _richText) return;
    _richText = rich;
    Changed();
}

void Text::SetAlignment(TextAnchor alignment)
{
    if (alignment == _alignment) return;
    _alignment = alignment;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode)
{
    if (mode == _horizontalOverflow) return;
    _horizontalOverflow = mode;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode)
{
    if (mode == _verticalOverflow) return;
    _verticalOverflow = mode;
    Changed();
}

void Text::SetResizeTextForBestFit(bool fit)
{
    if (fit == _bestFit) return;
    _bestFit = fit;
    Changed();
}

void Text::SetResizeTextMinSize(int size)
{
    // Stored without a range check or a comparison, so each call marks the label dirty, even with
    // the same size.
    _bestFitMin = size;
    Changed();
}

void Text::SetResizeTextMaxSize(int size)
{
    _bestFitMax = size;
    Changed();
}

void Text::SetColor(const Color& color)
{
    // The version is raised without Changed, leaving it to the base class to handle the new
    // colour.
    if (color == GetColor()) return;
    ++_version; // the generator bakes colours into the glyphs
    MaskableGraphic::SetColor(color);
}

TextGenerationSettings Text::GetGenerationSettings(const glm::vec2& extents) const
{
    TextGenerationSettings s;
    s.font = GetFont();
    s.fontSize = _fontSize;
    s.fontStyle = _fontStyle;
    s.lineSpacing = _lineSpacing;
    s.richText = _richText;
    s.textAnchor = _alignment;
    s.horizontalOverflow = _horizontalOverflow;
    s.verticalOverflow = _verticalOverflow;
    s.generationExtents = extents;
    const RectTransform* rect = GetRectTransform();
    s.pivot = rect ? rect->Pivot() : glm::vec2(0.5f);
    s.color = GetColor();
    s.resizeTextForBestFit = _bestFit;
    s.resizeTextMinSize = _bestFitMin;
    s.resizeTextMaxSize = _bestFitMax;
    return s;
}

float Text::PreferredWidth() const
{
    if (_preferredWidthVersion != _version) {
        // Measured with zero extents, so the rect's size plays no part and the version alone
        // decides whether the cached width still holds.
        _preferredWidth = _layoutGenerator.GetPreferredWidth(_text, GetGenerationSettings(glm::vec2(0.f)));
        _preferredWidthVersion = _version;
    }
    return _preferredWidth;
}

float Text::PreferredHeight() const
{
    const float width = GetPixelAdjustedRect().width;
    // Wrapping makes the height depend on the width, so the cache needs both keys: narrowing a
    // label from 200 to 100 measures again although the text is the same.
    if (_preferredHeightVersion != _version || _preferredHeightWidth != width) {
        _preferredHeight = _layoutGenerator.GetPreferredHeight(_text, GetGenerationSettings({width, 0.f}));
        _preferredHeightVersion = _version;
        _preferredHeightWidth = width;
    }
    return _preferredHeight;
}

const TextGenerator& Text::CachedTextGenerator()
{
    const Rect r = GetPixelAdjustedRect();
    // The whole rect is compared, not just its size. Measuring uses a separate generator, so
    // asking for a preferred size does not overwrite these glyphs.
    if (_generatorVersion != _version || !(_generatorRect == r)) {
        _generator.Populate(_text, GetGenerationSettings(r.Size()));
        _generatorVersion = _version;
        _generatorRect = r;
    }
    return _generator;
}

const Texture* Text::MainTexture() const { return Font::AtlasTexture(); }

// The atlas is shared, so glyphs added for another label can restart it and leave this mesh with
// outdated texture coordinates.
bool Text::NeedsRebuild() const { return _meshAtlasGeneration != Font::AtlasGeneration(); }

void Text::OnPopulateMesh(VertexHelper& vh)
{
    const TextGenerator& gen = CachedTextGenerator();
    Font* font = GetFont();
    // The pivot-relative layout sits in the rect: shift by the rect's pivot point.
    const Rect r = GetPixelAdjustedRect();
    // For a rect from 0 to 100 with pivot 0.5 this is 50; glyph positions are added to it.
    const glm::vec2 pivotPoint = r.Min() + r.Size() * (GetRectTransform() ? GetRectTransform()->Pivot() : glm::vec2(0.5f));
    const float scale = PixelScale() > 0.f ? PixelScale() : 1.f;
    // A full atlas starts again while glyphs are added; then the whole label is built again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Drops the quads of a first pass whose texture coordinates went stale.
        vh.Clear();
        const unsigned generation = Font::AtlasGeneration();
        for (const TextGlyph& g : gen.Glyphs()) {
            if (!g.visible) continue;
            // Glyphs are rasterised at screen resolution and scaled back below: size 14 at scale
            // 1.5 is drawn at 21, then shrunk by 14 / 21. The minimum of 1 keeps that division
            // valid.
            const int rasterSize = std::max(1, int(std::lround(float(g.size) * scale)));
            FontFace* face = font->GetFace(rasterSize, g.style);
            if (!face) continue;
            const AtlasGlyph& a = face->Rasterized(g.character);
            // A glyph without an atlas page gets no quad.
            if (!a.page) continue;
            const float s = float(g.size) / float(rasterSize);
            const float x0 = pivotPoint.x + g.x + a.metrics.minX * s, x1 = pivotPoint.x + g.x + a.metrics.maxX * s;
            const float y0 = pivotPoint.y + g.baseline + a.metrics.minY * s, y1 = pivotPoint.y + g.baseline + a.metrics.maxY * s;
            // Index of this quad's first corner. Corners go bottom left, top left, top right,
            // bottom right, and the two triangles share the diagonal.
            const int base = vh.CurrentVertCount();
            vh.AddVert({x0, y0, 0.f}, g.color, {a.uv.x, a.uv.y});
            vh.AddVert({x0, y1, 0.f}, g.color, {a.uv.x, a.uv.w});
            vh.AddVert({x1, y1, 0.f}, g.color, {a.uv.z, a.uv.w});
            vh.AddVert({x1, y0, 0.f}, g.color, {a.uv.z, a.uv.y});
            vh.AddTriangle(base, base + 1, base + 2);
            vh.AddTriangle(base + 2, base + 3, base);
        }
        _meshAtlasGeneration = Font::AtlasGeneration();
        // An unchanged generation means the atlas did not restart during this pass, so the
        // coordinates written all belong to the same atlas.
        if (_meshAtlasGeneration == generation) break;
    }
}

} // namespace engine
