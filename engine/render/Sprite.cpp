/*
 * Describes a pixel rectangle of a texture, converts it to texture coordinates on request, and
 * keeps named sprites in an atlas. The sprite refers to its texture without creating it, while the
 * atlas owns its sprites and hands out plain pointers.
 */
#include "engine/render/Sprite.h"

namespace engine {

Sprite::Sprite(Texture* texture, const Rect& rect, const glm::vec2& pivot, float pixelsPerUnit, const glm::vec4& border,
               std::string name)
    : Object(std::move(name)), _texture(texture), _rect(rect), _pivot(pivot), _pixelsPerUnit(pixelsPerUnit), _border(border)
{
}

std::unique_ptr<Sprite> Sprite::Create(Texture* texture, std::string name)
{
    const Rect r = texture ? Rect(0.f, 0.f, float(texture->Width()), float(texture->Height())) : Rect();
    return std::make_unique<Sprite>(texture, r, glm::vec2(0.5f), 100.f, glm::vec4(0.f), std::move(name));
}

glm::vec4 Sprite::OuterUV() const
{
    const Texture* t = _texture.Get();
    // A missing or zero-sized texture gives the full 0 to 1 range, which also avoids dividing by
    // zero.
    if (!t || t->Width() == 0 || t->Height() == 0) return {0.f, 0.f, 1.f, 1.f};
    const float w = float(t->Width()), h = float(t->Height());
    return {_rect.x / w, _rect.y / h, _rect.XMax() / w, _rect.YMax() / h};
}

glm::vec4 Sprite::InnerUV() const
{
    const Texture* t = _texture.Get();
    if (!t || t->Width() == 0 || t->Height() == 0) return {0.f, 0.f, 1.f, 1.f};
    const float w = float(t->Width()), h = float(t->Height());
    // For a 100 x 50 texture, rect (10, 10, 40, 20) and border (4, 2, 4, 2), this gives (0.14,
    // 0.24, 0.46, 0.56).
    return {(_rect.x + _border.x) / w, (_rect.y + _border.y) / h, (_rect.XMax() - _border.z) / w,
            (_rect.YMax() - _border.w) / h};
}

Sprite* SpriteAtlas::Add(std::unique_ptr<Sprite> sprite)
{
    if (!sprite) return nullptr;
    _sprites.push_back(std::move(sprite));
    return _sprites.back().get();
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const
{
    // With duplicate names, the sprite added first is found.
    for (const auto& s : _sprites)
        if (s->Name() == name) return s.get();
    return nullptr;
}

} // namespace engine
