#pragma once
// The game's own label: font, colour, font style and effects (outline, shadow, vertical gradient)
// come from a named text style for the current language (or from the label's own style, "Custom"),
// re-applied on every language change while enabled; in layouts it fits its text into its rect by
// shrinking the font between the style's sizes and then cutting the text with "...".

#include "engine/core/Fresh.h"
#include "services/TextStyle.h"

#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "server/model/JsonValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

class CustomText : public engine::Text {
public:
    static constexpr std::string_view CustomStyleName = "Custom";
    static constexpr std::string_view Ellipsis = "...";

    enum class ResizePriority { None = 0, FirstResizeFont = 1, FirstResizeRect = 2 };
    enum class RectResizeType { HeightConst = 0, WidthConst = 1 };

    CustomText() = default;
    CustomText(const CustomText& other);

    // The style item in use; resolves the style first when none is set.
    const TextStyleItem& CurrentStyle();
    void UpdateTextStyle();
    // Writes the colour into the own style's item for the empty language name; does not re-apply.
    void SetTextColor(const engine::Color& color);

    struct Data {
        ResizePriority resizePriority = ResizePriority::None;
        RectResizeType rectResizeType = RectResizeType::WidthConst;
        float minHeightField = 100.f;
        float minWidthField = 100.f;
        float maxHeight = 200.f;
        float maxWidth = 200.f;
        std::string styleName{CustomStyleName};
        TextStyle customStyle;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("minHeightField", &Data::minHeightField),
                                   JsonMember("minWidthField", &Data::minWidthField),
                                   JsonMember("maxHeight", &Data::maxHeight), JsonMember("maxWidth", &Data::maxWidth),
                                   JsonMember("styleName", &Data::styleName));
        }
    };
    Data data;

    const std::string& StyleName() const { return data.styleName; }
    void SetStyleName(std::string name) { data.styleName = std::move(name); }
    TextStyle& CustomStyle() { return data.customStyle; }

    void OnEnable() override;
    void OnDisable() override;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float MinWidth() const override { return data.minWidthField; }
    float MinHeight() const override { return data.minHeightField; }
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    float CalculatedPreferredHeight() const { return calculatedPreferredHeight; }
    float CalculatedPreferredWidth() const { return calculatedPreferredWidth; }

    // The font fitting: the style's largest size, then smaller ones while the measure exceeds
    // `target`; answers the last measure (it may still exceed the target at the smallest size).
    float ResizeFontToHeight(float target);
    float ResizeFontToWidth(float target);

private:
    float MeasureHeight(std::string_view text);
    float MeasureWidth(std::string_view text);
    // The text as set by its owner: a text shown cut by an earlier pass is not cut again.
    const std::string& FullText();
    // Cuts characters from the end (adding "...") while `measure` exceeds `limit` and more than
    // one character remains; answers the last measure.
    template <class Measure>
    float CutToFit(float measured, float limit, Measure measure);

    // The fitting's last results stay with a copy as they are, so that a copy of a label shown
    // cut keeps its full text rather than taking the cut one for it.
    float calculatedPreferredHeight = 0.f;
    float calculatedPreferredWidth = 0.f;
    std::optional<TextStyleItem> currentStyle; // a copy: registries and own styles may change
    std::string _fullText;
    std::string _shownCut;
    struct Run {
        // The copy listens for language changes on its own once it is enabled.
        engine::Event<>::Id localizeListener{0};
    };
    engine::Fresh<Run> run_;
};
