#pragma once
// A region of a texture drawn by UI images and sprite renderers: texture rectangle in pixels,
// pivot, nine-slice border (left, bottom, right, top) and pixels per unit; and SpriteAtlas, a set
// of sprites looked up by name.

#include "engine/core/Object.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Sprite : public Object {
public:
    // `rect` in texture pixels; `pivot` normalised in the rect; `border` = (left, bottom, right, top).
    Sprite(Texture* texture, const Rect& rect, const glm::vec2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
           const glm::vec4& border = glm::vec4(0.f), std::string name = "Sprite");
    // A sprite of the whole texture.
    static std::unique_ptr<Sprite> Create(Texture* texture, std::string name = "Sprite");

    Texture* GetTexture() const { return _texture.Get(); }
    const Rect& GetRect() const { return _rect; }
    // The same as GetRect (packed atlases keep sprites unrotated and untrimmed here).
    const Rect& TextureRect() const { return _rect; }
    const glm::vec2& Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    const glm::vec4& Border() const { return _border; }
    // Texture coordinates of the rect: (uMin, vMin, uMax, vMax).
    glm::vec4 OuterUV() const;
    // Texture coordinates of the inner (border-less) part.
    glm::vec4 InnerUV() const;

private:
    Ref<Texture> _texture;
    Rect _rect;
    glm::vec2 _pivot;
    float _pixelsPerUnit;
    glm::vec4 _border;
};

class SpriteAtlas : public Object {
public:
    explicit SpriteAtlas(std::string name = "SpriteAtlas") : Object(std::move(name)) {}

    // The atlas owns what it is given.
    Sprite* Add(std::unique_ptr<Sprite> sprite);
    Sprite* GetSprite(std::string_view name) const;
    int SpriteCount() const { return static_cast<int>(_sprites.size()); }
    const std::vector<std::unique_ptr<Sprite>>& Sprites() const { return _sprites; }

private:
    std::vector<std::unique_ptr<Sprite>> _sprites;
};

} // namespace engine
