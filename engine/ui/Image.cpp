/*
 * Turns a sprite or texture into a mesh in the rect's local space. Image::OnPopulateMesh picks one
 * of three routes: a nine-part grid for bordered sprites, a partial shape for fill amounts below
 * one, or a single quad. Most setters skip unchanged values or clamp them and then mark the mesh
 * dirty; those that can alter the preferred size mark the layout as well. PixelsPerUnit links
 * sprite pixels to canvas units and is used for both layout sizes and border widths. RawImage maps
 * its UV rect straight onto one quad.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Maps a point of the rect to the same relative place in the UV range: halfway across a range of
// 0.2 to 0.6 gives 0.4. An axis without extent uses the range's start instead of dividing by zero.
glm::vec2 MapUv(const glm::vec2& p, const Rect& r, const glm::vec4& uv)
{
    const float tx = r.width != 0.f ? (p.x - r.x) / r.width : 0.f;
    const float ty = r.height != 0.f ? (p.y - r.y) / r.height : 0.f;
    return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

void AddQuad(VertexHelper& vh, const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax, Color32 c)
{
    // Indices are offset by the vertices already present, so several quads can go into one mesh.
    const int base = vh.CurrentVertCount();
    vh.AddVert({min.x, min.y, 0.f}, c, {uvMin.x, uvMin.y});
    vh.AddVert({min.x, max.y, 0.f}, c, {uvMin.x, uvMax.y});
    vh.AddVert({max.x, max.y, 0.f}, c, {uvMax.x, uvMax.y});
    vh.AddVert({max.x, min.y, 0.f}, c, {uvMax.x, uvMin.y});
    vh.AddTriangle(base, base + 1, base + 2);
    vh.AddTriangle(base + 2, base + 3, base);
}

// Where a ray from `c` at `angle` (radians) leaves the rect.
glm::vec2 RayToEdge(const glm::vec2& c, float angle, const Rect& r)
{
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    // Keeps the nearest side ahead. The lower limit drops a side the start point lies on, as
    // happens when a radial fill turns about an edge or a corner.
    auto consider = [&t](float v) {
        if (v > 1e-5f && v < t) t = v;
    };
    if (d.x > 1e-7f) consider((r.XMax() - c.x) / d.x);
    if (d.x < -1e-7f) consider((r.x - c.x) / d.x);
    if (d.y > 1e-7f) consider((r.YMax() - c.y) / d.y);
    if (d.y < -1e-7f) consider((r.y - c.y) / d.y);
    // No side was hit, as in an empty rect: the start point itself is returned.
    if (t > 1e29f) t = 0.f;
    return c + d * t;
}

} // namespace

void Image::SetSprite(Sprite* sprite)
{
    if (_sprite.Get() == sprite) return;
    _sprite = sprite;
    // The preferred size comes from the sprite, so the layout has to be marked along with the
    // mesh.
    SetAllDirty();
}

void Image::SetOverrideSprite(Sprite* sprite)
{
    if (_overrideSprite.Get() == sprite) return;
    _overrideSprite = sprite;
    SetAllDirty();
}

void Image::SetType(Type type)
{
    if (_type == type) return;
    _type = type;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method)
{
    if (_fillMethod == method) return;
    _fillMethod = method;
    // Origin numbers mean different sides for each method, so the old one is dropped. Set the
    // method first and the origin after it.
    _fillOrigin = 0;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount)
{
    // Clamped before the comparison, so 1.2 on an already full image causes no rebuild.
    amount = std::clamp(amount, 0.f, 1.f);
    if (_fillAmount == amount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin)
{
    _fillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise)
{
    _fillClockwise = clockwise;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool fill)
{
    _fillCenter = fill;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve)
{
    _preserveAspect = preserve;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m)
{
    // The multiplier ends up as a divisor in sizes and borders, so it is kept above zero.
    _ppuMultiplier = std::max(0.01f, m);
    SetAllDirty();
}

float Image::PixelsPerUnit() const
{
    const Sprite* s = ActiveSprite();
    const float spritePpu = s && s->PixelsPerUnit() > 0.f ? s->PixelsPerUnit() : 100.f;
    const Canvas* canvas = GetCanvas();
    const float reference = canvas && canvas->ReferencePixelsPerUnit() > 0.f ? canvas->ReferencePixelsPerUnit() : 100.f;
    // A sprite at 200 on a canvas with reference 100 gives 2, so 64 sprite pixels take 32 canvas
    // units. A missing or non-positive value counts as 100, which keeps the result above zero.
    return spritePpu / reference * _ppuMultiplier;
}

void Image::SetNativeSize()
{
    const Sprite* s = ActiveSprite();
    RectTransform* rect = GetRectTransform();
    if (!s || !rect) return;
    const float ppu = PixelsPerUnit();
    // The anchors are brought together before the size is set. A sprite of 128 by 64 pixels at 2
    // pixels per unit then gets a size delta of 64 by 32.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(s->GetRect().Size() / ppu);
    SetAllDirty();
}

const Texture* Image::MainTexture() const
{
    const Sprite* s = ActiveSprite();
    return s ? s->GetTexture() : nullptr;
}

float Image::PreferredWidth() const
{
    const Sprite* s = ActiveSprite();
    if (!s) return 0.f;
    // Only the left and right borders count, since the middle can shrink to nothing: borders of 12
    // and 12 pixels at 2 per unit ask for 12 units.
    if (_type == Type::Sliced || _type == Type::Tiled) return (s->Border().x + s->Border().z) / PixelsPerUnit();
    return s->GetRect().width / PixelsPerUnit();
}

float Image::PreferredHeight() const
{
    const Sprite* s = ActiveSprite();
    if (!s) return 0.f;
    if (_type == Type::Sliced || _type == Type::Tiled) return (s->Border().y + s->Border().w) / PixelsPerUnit();
    return s->GetRect().height / PixelsPerUnit();
}

Rect Image::DrawingRect() const
{
    Rect r = GetPixelAdjustedRect();
    const Sprite* s = ActiveSprite();
    // Both heights are divisors below, so an empty sprite or rect keeps the full rect.
    if (!_preserveAspect || !s || s->GetRect().height <= 0.f || r.height <= 0.f) return r;
    const float spriteRatio = s->GetRect().width / s->GetRect().height;
    const float rectRatio = r.width / r.height;
    const glm::vec2 pivot = GetRectTransform() ? GetRectTransform()->Pivot() : glm::vec2(0.5f);
    // A sprite wider in shape than the rect keeps the width and loses height, and the pivot
    // decides where the spare space goes. A 2:1 sprite in a 100 by 100 rect becomes 50 high; pivot
    // 0.5 moves it up by 25, pivot 0 leaves it at the bottom.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    const Color32 c(GetColor());
    const Sprite* s = ActiveSprite();
    const glm::vec4 uv = s ? s->OuterUV() : glm::vec4(0.f, 0.f, 1.f, 1.f);
    // Without a border there is nothing to slice, and the sprite falls through to the single quad.
    // The sliced route takes the whole rect and ignores the preserved aspect.
    if (_type == Type::Sliced && s && s->Border() != glm::vec4(0.f)) {
        GenerateSliced(vh, GetPixelAdjustedRect(), *s, c);
        return;
    }
    const Rect r = DrawingRect();
    // A full amount covers the whole rect, so the plain quad below serves for it.
    if (_type == Type::Filled && _fillAmount < 1.f) {
        GenerateFilled(vh, r, uv, c);
        return;
    }
    AddQuad(vh, r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, c);
}

void Image::GenerateSliced(VertexHelper& vh, const Rect& r, const Sprite& sprite, Color32 c) const
{
    const glm::vec4 outer = sprite.OuterUV(), inner = sprite.InnerUV();
    glm::vec4 border = sprite.Border() / PixelsPerUnit(); // left, bottom, right, top
    // Borders wider than the rect shrink in proportion.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? r.width : r.height;
        const float combined = border[axis] + border[axis + 2];
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each. The middle column is
        // then left with no width, and the corners don't overlap.
        if (size < combined && combined != 0.f) {
            const float f = size / combined;
            border[axis] *= f;
            border[axis + 2] *= f;
        }
    }
    // Four cut lines per axis bound three columns and three rows. The same index picks the
    // matching texture cut, so corners keep their size while the middle stretches.
    const float xs[4] = {r.x, r.x + border.x, r.XMax() - border.z, r.XMax()};
    const float ys[4] = {r.y, r.y + border.y, r.YMax() - border.w, r.YMax()};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            // Cells without extent, such as those of a missing border, add no vertices.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

void Image::GenerateFilled(VertexHelper& vh, const Rect& r, const glm::vec4& uv, Color32 c) const
{
    if (_fillAmount <= 0.001f) return;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        glm::vec2 min = r.Min(), max = r.Max();
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        // A width of 200 at 0.25 gives 50 units, taken from the right or top for origin 1 and from
        // the left or bottom for other values.
        const float length = (axis == 0 ? r.width : r.height) * _fillAmount;
        if (_fillOrigin == 1)
            min[axis] = max[axis] - length;
        else
            max[axis] = min[axis] + length;
        // Texture coordinates are taken relative to the whole rect, so the fill uncovers the
        // sprite instead of squeezing it.
        AddQuad(vh, min, max, MapUv(min, r, uv), MapUv(max, r, uv), c);
        return;
    }
    const float pi = glm::pi<float>();
    glm::vec2 center = r.Center();
    float start = 0.f, range = 2.f * pi; // the clockwise start angle
    // Masked so that any origin stays a valid index into the four-entry tables below.
    const int o = _fillOrigin & 3;
    if (_fillMethod == FillMethod::Radial90) {
        range = 0.5f * pi;
        const glm::vec2 corners[4] = {r.Min(), {r.x, r.YMax()}, r.Max(), {r.XMax(), r.y}};
        const float starts[4] = {0.5f * pi, 0.f, -0.5f * pi, pi};
        center = corners[o];
        start = starts[o];
    } else if (_fillMethod == FillMethod::Radial180) {
        range = pi;
        const glm::vec2 mids[4] = {{r.Center().x, r.y}, {r.x, r.Center().y}, {r.Center().x, r.YMax()}, {r.XMax(), r.Center().y}};
        const float starts[4] = {pi, 0.5f * pi, 0.f, -0.5f * pi};
        center = mids[o];
        start = starts[o];
    } else {
        const float starts[4] = {-0.5f * pi, 0.f, 0.5f * pi, pi};
        start = starts[o];
    }
    float a0, a1;
    // Angles grow counterclockwise, so a clockwise fill runs downwards from the start. A
    // counterclockwise one begins at the far end of the range: for a quarter turn about the bottom
    // left corner, at 0 degrees rising instead of 90 falling. A full circle has no far end and
    // keeps its start.
    if (_fillClockwise) {
        a0 = start;
        a1 = start - range * _fillAmount;
    } else {
        a0 = _fillMethod == FillMethod::Radial360 ? start : start - range;
        a1 = a0 + range * _fillAmount;
    }
    const float dir = a1 > a0 ? 1.f : -1.f;
    const float span = std::abs(a1 - a0);
    // The fan: start point, the corners swept over, end point.
    struct Point {
        // Angle swept from the start of the fill to this point, in the fill's own direction.
        float key;
        glm::vec2 p;
    };
    Point points[6];
    int n = 0;
    points[n++] = {0.f, RayToEdge(center, a0, r)};
    const glm::vec2 corners[4] = {r.Min(), {r.x, r.YMax()}, r.Max(), {r.XMax(), r.y}};
    for (const glm::vec2& corner : corners) {
        const glm::vec2 d = corner - center;
        // In a quarter fill the centre is itself a corner and has no direction from there.
        if (glm::dot(d, d) < 1e-8f) continue;
        // Brings the swept angle into one turn. For a square filled clockwise from the bottom, the
        // start is -90 degrees; the top left corner at 135 gives -225, which becomes 135.
        float key = std::fmod(dir * (std::atan2(d.y, d.x) - a0), 2.f * pi);
        if (key < 0.f) key += 2.f * pi;
        // Corners at either end are left out because the start or end point already lies there.
        // The limit on n keeps the sixth slot free for the end point.
        if (key > 1e-5f && key < span - 1e-5f && n < 5) points[n++] = {key, corner};
    }
    // At most four corners: a plain insertion sort.
    for (int i = 2; i < n; ++i)
        for (int j = i; j > 1 && points[j].key < points[j - 1].key; --j) std::swap(points[j], points[j - 1]);
    // Added after the sort, as its angle exceeds that of each corner kept.
    points[n++] = {span, RayToEdge(center, a1, r)};
    const int base = vh.CurrentVertCount();
    vh.AddVert({center, 0.f}, c, MapUv(center, r, uv));
    for (int i = 0; i < n; ++i) vh.AddVert({points[i].p, 0.f}, c, MapUv(points[i].p, r, uv));
    // The n rim points make n - 1 triangles around the centre. Half a square from the bottom has a
    // start, two corners and an end, so three triangles; without the corners the fan would cut
    // straight across them.
    for (int i = 0; i + 1 < n; ++i) vh.AddTriangle(base, base + 1 + i, base + 2 + i);
}

// RawImage ----------------------------------------------------------------------------------------

void RawImage::SetTexture(Texture* texture)
{
    if (_texture.Get() == texture) return;
    _texture = texture;
    // RawImage reports no preferred size, so the mesh alone is marked.
    SetVerticesDirty();
}

void RawImage::SetUvRect(const Rect& r)
{
    _uvRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    RectTransform* rect = GetRectTransform();
    if (!_texture || !rect) return;
    rect->SetAnchorMax(rect->AnchorMin());
    // The size follows the part of the texture shown: 256 pixels with a UV width of 0.5 give 128.
    rect->SetSizeDelta({float(_texture->Width()) * _uvRect.width, float(_texture->Height()) * _uvRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh)
{
    const Rect r = GetPixelAdjustedRect();
    AddQuad(vh, r.Min(), r.Max(), _uvRect.Min(), _uvRect.Max(), Color32(GetColor()));
}

} // namespace engine
