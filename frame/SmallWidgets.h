#pragma once
// Small UI widgets: progress bars, a mask-width progress bar, a layout element forwarding a text
// label's sizes, a one-colour mesh effect, a toggle that swaps two object sets and a drag
// threshold that follows the screen height.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VertexHelper.h"

#include <vector>

// A subclass implements OnSetValue and reads progressValue, which already holds the new value when
// the hook runs. Writing progressValue directly skips both the clamp and the redraw.
class ProgressBar : public engine::Component {
public:
    engine::Ref<engine::Text> percentLabel;
    float progressValue = 0.989f;

    float Value() const { return progressValue; }
    // Clamped to 0..1; only a change is applied.
    void SetValue(float value);

    virtual void OnSetValue() = 0;
    virtual void UpdatePercentLabel();
};

class ProgressBarImage : public ProgressBar {
public:
    engine::Ref<engine::Image> valueImage;
    void OnSetValue() override;
};

// Draws the value as the length of one rectangle, measured against another that serves as its
// track.
class ProgressBarLayout : public ProgressBar {
public:
    engine::Ref<engine::RectTransform> parent;
    engine::Ref<engine::RectTransform> value;
    bool isHorizontal = true;
    // Taken once from the track's length, so it covers both ends together.
    float padding = 0.f;
    bool needHideWhenNoValue = false;
    // Looked up on the object of `value` if left empty; its sprite sets the shortest length of the
    // bar.
    engine::Ref<engine::Image> valueImage;

    void OnSetValue() override;
};

class MaskedProgressBar : public engine::Component {
public:
    engine::Ref<engine::RectTransform> maskTransform;
    // The mask widths at progress 0 and at progress 1.
    float minWidth = 0.f;
    float maxWidth = 0.f;
    float progress = 0.f;

    float Progress() const { return progress; }
    void SetProgress(float value);
};

// Expects a text component on its own object. Without one the sizes and the priority are 0 and the
// flexible sizes are -1.
class TextLayoutElement : public engine::Component, public engine::ILayoutElement {
public:
    engine::Text* GetText();
    engine::RectTransform* Rect();

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float MinWidth() const override;
    float PreferredWidth() const override;
    float FlexibleWidth() const override;
    float MinHeight() const override;
    float PreferredHeight() const override;
    float FlexibleHeight() const override;
    int LayoutPriority() const override;

private:
    const engine::Text* Label() const;
    // Mutable because the const size queries fill it on first use.
    mutable engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> rt;
};

class ImageColor : public engine::BaseMeshEffect {
public:
    ImageColor() = default;
    ImageColor(const ImageColor& other) = default;

    const engine::Color& Color() const { return color; }
    void SetColor(const engine::Color& c) { color = c; }
    void ModifyMesh(engine::VertexHelper& vh) override;

    // SetColor only stores the colour; it reaches the vertices the next time ModifyMesh runs.
    engine::Color color = engine::Color::White();
};

class ToggleObjects : public engine::Component {
public:
    struct Data {
        std::vector<engine::Ref<engine::GameObject>> isOnObjects;
        std::vector<engine::Ref<engine::GameObject>> isOffObjects;
    };
    Data data;

    void Awake() override;
    void OnDestroy() override;
    void Apply(bool isOn);

private:
    struct Run {
        engine::Ref<engine::Toggle> toggle{};
        std::uint32_t listener{0};
    };
    engine::Fresh<Run> run_;
};

class EventSystemDragThreshold : public engine::Component {
public:
    // A percentage and not a fraction: 1 means a hundredth of the screen height.
    float thresholdPercent = 1.f;
    void Start() override;
    static int ThresholdPixels(float percent, int screenHeight);
};
