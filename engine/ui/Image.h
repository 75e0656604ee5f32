#pragma once
// UI images. Image draws a sprite (or a plain colour without one): stretched, nine-sliced by the
// sprite's border, or filled (horizontally, vertically or radially by a fill amount, as progress
// bars and timers use). Its preferred size is the sprite's. RawImage draws a texture with a UV rect.

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class Image : public MaskableGraphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins by method: horizontal Left/Right (0/1), vertical Bottom/Top (0/1), radial 90
    // BottomLeft/TopLeft/TopRight/BottomRight, radial 180 Bottom/Left/Top/Right, radial 360
    // Bottom/Right/Top/Left.

    Image() = default;
    Image(const Image& other) = default;

    Sprite* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite);
    // Drawn instead of the sprite while set.
    Sprite* OverrideSprite() const { return _overrideSprite.Get(); }
    void SetOverrideSprite(Sprite* sprite);
    Sprite* ActiveSprite() const { return _overrideSprite ? _overrideSprite.Get() : _sprite.Get(); }

    Type GetType() const { return _type; }
    void SetType(Type type);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    // 0..1 (clamped).
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);
    float PixelsPerUnitMultiplier() const { return _ppuMultiplier; }
    void SetPixelsPerUnitMultiplier(float m);
    // Sprite pixels per canvas unit.
    float PixelsPerUnit() const;
    // Sizes the rect to the sprite.
    void SetNativeSize();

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

private:
    Rect DrawingRect() const;
    void GenerateSliced(VertexHelper& vh, const Rect& r, const Sprite& sprite, Color32 c) const;
    void GenerateFilled(VertexHelper& vh, const Rect& r, const glm::vec4& uv, Color32 c) const;

    Ref<Sprite> _sprite;
    Ref<Sprite> _overrideSprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _fillCenter = true;
    bool _preserveAspect = false;
    float _ppuMultiplier = 1.f;
};

class RawImage : public MaskableGraphic {
public:
    RawImage() = default;
    RawImage(const RawImage& other) = default;

    Texture* GetTexture() const { return _texture.Get(); }
    void SetTexture(Texture* texture);
    const Rect& UvRect() const { return _uvRect; }
    void SetUvRect(const Rect& r);
    void SetNativeSize();
    const Texture* MainTexture() const override { return _texture.Get(); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> _texture;
    Rect _uvRect{0.f, 0.f, 1.f, 1.f};
};

} // namespace engine
