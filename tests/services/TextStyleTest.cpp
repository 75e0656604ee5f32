#include "services/CustomText.h"
#include "services/FontAssets.h"
#include "services/FontSwitcher.h"
#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/TextStyleManager.h"
#include "engine/ui/UIGradient.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using Localization::LocalizationManager;

TEST(TextStyleDataTest, ItemsByExactLanguageElseTheDefault)
{
    TextStyle style;
    ASSERT_TRUE(TextStyle::FromJson(R"({
        "defaultStyle": {"minFontSize": 12, "maxFontSize": 18, "fontColor": "#FF0000FF", "fontStyle": "Bold",
                         "isUseOutline": true, "outlineSettings": {"effectColor": "#00FF00", "effectDistance": [3, -4]}},
        "localizationStyle": [{"language": "Russian", "style": {"maxFontSize": 30}},
                              {"language": "Russian", "style": {"maxFontSize": 99}},
                              {"language": "", "style": {"maxFontSize": 7}}]})",
                                    style));
    // No pair names English, so the lookup falls through to defaultStyle and gives 18.
    EXPECT_EQ(style.GetTextStyleItem("English").maxFontSize, 18);
    EXPECT_EQ(style.GetTextStyleItem("Russian").maxFontSize, 30) << "the first pair of a language";
    EXPECT_EQ(style.GetTextStyleItem("russian").maxFontSize, 18) << "languages match exactly";
    EXPECT_EQ(style.GetTextStyleItem("").maxFontSize, 7);
    const TextStyleItem& item = style.defaultStyle;
    EXPECT_EQ(item.minFontSize, 12);
    EXPECT_EQ(item.fontColor, engine::Color::Red());
    EXPECT_EQ(item.fontStyle, engine::FontStyle::Bold);
    EXPECT_TRUE(item.isUseOutline);
    EXPECT_EQ(item.outlineSettings.effectColor, engine::Color::Green());
    EXPECT_EQ(item.outlineSettings.effectDistance, glm::vec2(3.f, -4.f));
    // The JSON has no shadow members at all, so these are the built-in defaults: off, black at
    // half alpha, offset (1, -1).
    EXPECT_FALSE(item.isUseShadow);
    EXPECT_EQ(item.shadowSettings.effectColor, engine::Color(0.f, 0.f, 0.f, 0.5f));
    EXPECT_EQ(item.shadowSettings.effectDistance, glm::vec2(1.f, -1.f));
    EXPECT_EQ(item.gradientSettings.topColor, engine::Color::Black());
    // The Russian pair sets only maxFontSize. Its minFontSize is the built-in 20 and not the 12 of
    // defaultStyle, so a pair replaces the default style as a whole and inherits nothing from it.
    EXPECT_EQ(style.localizationStyle[0].style.minFontSize, 20) << "a missing member keeps its default";
}

TEST(TextStyleDataTest, BadFilesAreRefusedAndBadMembersKeepTheirDefaults)
{
    TextStyle style;
    // A marker that differs from the built-in 25. It must survive both refused inputs, an array at
    // the root and a truncated object, which shows that a failed read leaves the target untouched.
    style.defaultStyle.maxFontSize = 77;
    EXPECT_FALSE(TextStyle::FromJson("[]", style));
    EXPECT_FALSE(TextStyle::FromJson("{\"defaultStyle\": ", style));
    EXPECT_EQ(style.defaultStyle.maxFontSize, 77);
    // Well-formed JSON whose members have the wrong type or an unknown value. The read as a whole
    // succeeds, and each such member is passed over on its own.
    ASSERT_TRUE(TextStyle::FromJson(R"({"defaultStyle": {"maxFontSize": "big", "fontColor": 5, "isUseShadow": 1,
                                       "fontStyle": "Wavy", "shadowSettings": {"effectDistance": [1]}},
                                       "localizationStyle": {"language": "x"}})",
                                    style));
    // 25 and not the earlier 77: a successful read starts from built-in defaults, not from what
    // the target held before.
    EXPECT_EQ(style.defaultStyle.maxFontSize, 25);
    EXPECT_EQ(style.defaultStyle.fontColor, engine::Color::White());
    // The number 1 is not taken for true; only a JSON boolean switches the flag.
    EXPECT_FALSE(style.defaultStyle.isUseShadow);
    EXPECT_EQ(style.defaultStyle.fontStyle, engine::FontStyle::Normal);
    // An object where the list of pairs belongs gives an empty list, even though it looks like a
    // single pair.
    EXPECT_TRUE(style.localizationStyle.empty());
}

class TextStyleTest : public wnx::test::EngineTest {
protected:
    // The base class goes first because it resets the engine; a table or canvas made before that
    // would not belong to the fresh engine the test runs on.
    void SetUp() override
    {
        EngineTest::SetUp();
        // The header row defines the languages that the tests may switch to. If loading fails, the
        // assertion returns before the canvas is made, and GoogleTest then does not run the test
        // body, so no test meets a null _canvas.
        ASSERT_TRUE(LocalizationLoader::InitSource("Key,Type,Desc,English,French,Russian\nHello,Text,,Hello,Bonjour,Privet\n"));
        _canvas = engine::UiFactory::CreateCanvas();
    }

    // Builds a label under the canvas that has already applied the named style when it is
    // returned. Its GameObject owns it, so callers don't delete it. A test that must also fill the
    // label's own style before it wakes has to build the label by hand instead.
    CustomText* Label(const std::string& styleName, const glm::vec2& size = {400.f, 100.f})
    {
        engine::RectTransform* rect = engine::UiFactory::CreateRect(_canvas->GetTransform(), "Label", size);
        engine::GameObject* go = rect->GetGameObject();
        go->SetActive(false); // so the style name is set before the label wakes
        auto* label = go->AddComponent<CustomText>();
        label->SetStyleName(styleName);
        go->SetActive(true);
        return label;
    }

    // Exactly an outline, exactly a shadow (an outline is a kind of shadow), a gradient.
    static std::tuple<int, int, int> Effects(const CustomText& label)
    {
        int outline = 0, shadow = 0, gradient = 0;
        for (engine::BaseMeshEffect* e : label.GetGameObject()->GetComponents<engine::BaseMeshEffect>()) {
            // Dereferencing makes typeid give the dynamic type, and each comparison adds 0 or 1. A
            // cast would also accept derived types, so an outline would be counted as a shadow
            // too. A label with one outline and one gradient gives (1, 0, 1).
            outline += typeid(*e) == typeid(engine::Outline);
            shadow += typeid(*e) == typeid(engine::Shadow);
            gradient += typeid(*e) == typeid(engine::UIGradient);
        }
        return {outline, shadow, gradient};
    }

    // Builds a style whose effect values can be told from the defaults, such as a shadow offset of
    // (5, -5) against (1, -1), so reading them back from a component proves they were copied. The
    // font stays unset, which leaves the label with the built-in one.
    static TextStyleItem Item(int maxSize, engine::Color color, bool outline, bool shadow, bool gradient)
    {
        TextStyleItem item;
        item.maxFontSize = maxSize;
        item.fontColor = color;
        item.isUseOutline = outline;
        item.outlineSettings.effectColor = engine::Color::Blue();
        item.outlineSettings.effectDistance = {3.f, -3.f};
        item.isUseShadow = shadow;
        item.shadowSettings.effectDistance = {5.f, -5.f};
        item.shadowSettings.useGraphicAlpha = false;
        item.isUseGradient = gradient;
        item.gradientSettings.topColor = engine::Color::Red();
        item.gradientSettings.bottomColor = engine::Color::Green();
        return item;
    }

    // Made anew for each test and parent of the labels. The fixture only borrows it; the engine
    // reset in the base class ends its use.
    engine::Canvas* _canvas = nullptr;
};

TEST_F(TextStyleTest, TheShippedStylesAreRegisteredByFileName)
{
    TextStyleManager* styles = TextStyleManager::instance();
    // A lower bound, so shipping more styles does not break the test.
    ASSERT_GE(styles->StyleCount(), 5u);
    const TextStyleItem* title = styles->GetStyle("Title", "English");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->maxFontSize, 56);
    EXPECT_TRUE(title->isUseGradient);
    ASSERT_NE(title->font.Get(), nullptr);
    EXPECT_EQ(title->font->Name(), "DejaVuSansCondensed-Bold");
    EXPECT_EQ(styles->GetStyle("Title", "Russian")->maxFontSize, 48);
    EXPECT_EQ(styles->GetStyle("NoSuchStyle", "English"), nullptr);
    EXPECT_FALSE(styles->Register(TextStyleAsset("Title"))) << "the first style of a name wins";
    // The refused registration must also leave the first style in place, hence still 56.
    EXPECT_EQ(styles->GetStyle("Title", "English")->maxFontSize, 56);
}

TEST_F(TextStyleTest, ALabelTakesFontColourStyleAndEffectsFromItsStyle)
{
    CustomText* label = Label("Title");
    // The expected values come from the registry instead of being written out here. This holds
    // because the test runs in English, the language the label resolves its style with.
    const TextStyleItem* title = TextStyleManager::instance()->GetStyle("Title", "English");
    EXPECT_EQ(label->GetFont(), title->font.Get());
    EXPECT_EQ(label->GetColor(), title->fontColor);
    EXPECT_EQ(label->GetFontStyle(), engine::FontStyle::Bold);
    EXPECT_EQ(Effects(*label), std::make_tuple(1, 0, 1));
    EXPECT_EQ(label->CurrentStyle().maxFontSize, 56);
    const auto* outline = label->GetGameObject()->GetComponent<engine::Outline>();
    EXPECT_EQ(outline->EffectDistance(), glm::vec2(2.f, -2.f));
    const auto* gradient = label->GetGameObject()->GetComponent<engine::UIGradient>();
    EXPECT_EQ(gradient->TopColor(), engine::Color32(0xFF, 0xF2, 0x7A, 0xFF));
}

TEST_F(TextStyleTest, LanguageChangesReapplyTheStyleWhileEnabled)
{
    TextStyle style;
    // The two styles use opposite effects: outline and gradient by default, shadow alone in
    // French. Each switch therefore has to remove components as well as add them, and a leftover
    // shows up in the counts.
    style.defaultStyle = Item(30, engine::Color::Red(), true, false, true);
    style.localizationStyle.push_back({"French", Item(40, engine::Color::Blue(), false, true, false)});
    ASSERT_TRUE(TextStyleManager::instance()->Register(TextStyleAsset("Switching", style)));
    CustomText* label = Label("Switching");
    EXPECT_EQ(label->GetColor(), engine::Color::Red());
    EXPECT_EQ(Effects(*label), std::make_tuple(1, 0, 1));

    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("French"));
    // No frame is run after the switch, so the label must have reapplied its style before
    // SetCurrentLanguage returned.
    EXPECT_EQ(label->GetColor(), engine::Color::Blue());
    EXPECT_EQ(label->CurrentStyle().maxFontSize, 40);
    EXPECT_EQ(Effects(*label), std::make_tuple(0, 1, 0));
    // An outline would also answer to this query, being a kind of shadow. The counts just above
    // make sure that what is found is the plain shadow.
    const auto* shadow = label->GetGameObject()->GetComponent<engine::Shadow>();
    EXPECT_EQ(shadow->EffectDistance(), glm::vec2(5.f, -5.f));
    EXPECT_FALSE(shadow->UseGraphicAlpha());

    // A disabled label misses the change, and catches up when enabled again.
    label->SetEnabled(false);
    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("Russian"));
    EXPECT_EQ(label->GetColor(), engine::Color::Blue());
    label->SetEnabled(true);
    // Enabling looks the style up again for the current language. Russian has no pair in this
    // style, so the label goes from the French blue to the default red.
    EXPECT_EQ(label->GetColor(), engine::Color::Red());
    EXPECT_EQ(Effects(*label), std::make_tuple(1, 0, 1));

    // Destroyed labels hear nothing more.
    engine::Object::DestroyImmediate(label->GetGameObject());
    // With the label gone, this change would still call into it if destroying it had not ended its
    // subscription.
    EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("English"));
}

TEST_F(TextStyleTest, AnUnknownStyleFallsBackToTheLabelsOwnStyle)
{
    // Built without the Label helper because the label's own style must be filled while the object
    // is still inactive; the helper returns a label that is already awake.
    engine::RectTransform* rect = engine::UiFactory::CreateRect(_canvas->GetTransform(), "Label");
    rect->GetGameObject()->SetActive(false);
    auto* label = rect->GetGameObject()->AddComponent<CustomText>();
    label->SetStyleName("NoSuchStyle");
    label->CustomStyle().defaultStyle = Item(33, engine::Color::Magenta(), false, true, false);
    rect->GetGameObject()->SetActive(true);
    EXPECT_EQ(label->GetColor(), engine::Color::Magenta());
    EXPECT_EQ(label->CurrentStyle().maxFontSize, 33);
    EXPECT_EQ(label->GetFont(), engine::Font::GetDefault()) << "a style without a font takes the built-in one";
    EXPECT_EQ(Effects(*label), std::make_tuple(0, 1, 0));

    label->SetStyleName("");
    label->UpdateTextStyle();
    // A cleared name reads back as "Custom", the name that stands for the label's own style. That
    // is why the colour stays magenta after the update.
    EXPECT_EQ(label->StyleName(), "Custom");
    EXPECT_EQ(label->GetColor(), engine::Color::Magenta());
}

TEST_F(TextStyleTest, SetTextColorWritesTheOwnStyleWithoutReapplying)
{
    CustomText* label = Label("Custom");
    EXPECT_EQ(label->GetColor(), engine::Color::White());
    // Changes only the stored style. The drawn colour remains white until UpdateTextStyle copies
    // the style to the label, so a caller who wants to see the new colour at once has to make both
    // calls.
    label->SetTextColor(engine::Color::Yellow());
    EXPECT_EQ(label->GetColor(), engine::Color::White());
    label->UpdateTextStyle();
    EXPECT_EQ(label->GetColor(), engine::Color::Yellow());
}

TEST_F(TextStyleTest, TheGradientShadesTheMeshFromBottomToTop)
{
    TextStyle style;
    // White text leaves the gradient's own colours to compare with: red at the top, green at the
    // bottom.
    style.defaultStyle = Item(30, engine::Color::White(), false, false, true);
    ASSERT_TRUE(TextStyleManager::instance()->Register(TextStyleAsset("Gradient", style)));
    CustomText* label = Label("Gradient");
    label->SetText("Hello");
    // Builds the mesh now, without waiting for a frame; the vertices read below come from it.
    label->Rebuild();
    const auto& vertices = label->Mesh().Vertices();
    ASSERT_FALSE(vertices.empty());
    // Copies of the first vertex, replaced while scanning by the lowest and the highest one. Only
    // these extremes carry a pure end colour, as vertices between them get a mix, so the test
    // needs no knowledge of the vertex order.
    auto low = vertices.front(), high = vertices.front();
    for (const auto& v : vertices) {
        if (v.position.y < low.position.y) low = v;
        if (v.position.y > high.position.y) high = v;
    }
    EXPECT_EQ(low.color, engine::Color32(0, 255, 0, 255));
    EXPECT_EQ(high.color, engine::Color32(255, 0, 0, 255));
}

// Fitting ------------------------------------------------------------------------------------------

class CustomTextFitTest : public TextStyleTest {
protected:
    CustomText* Fitting(CustomText::ResizePriority priority, CustomText::RectResizeType type, const glm::vec2& size)
    {
        engine::RectTransform* rect = engine::UiFactory::CreateRect(_canvas->GetTransform(), "Fit", size);
        rect->GetGameObject()->SetActive(false);
        auto* label = rect->GetGameObject()->AddComponent<CustomText>();
        label->CustomStyle().defaultStyle.minFontSize = 10;
        label->CustomStyle().defaultStyle.maxFontSize = 30;
        label->data.resizePriority = priority;
        label->data.rectResizeType = type;
        rect->GetGameObject()->SetActive(true);
        return label;
    }
};

TEST_F(CustomTextFitTest, TooTallTextIsCutWithAnEllipsisUntilItFits)
{
    CustomText* label = Fitting(CustomText::ResizePriority::FirstResizeFont, CustomText::RectResizeType::WidthConst, {200.f, 50.f});
    label->data.minHeightField = 100.f;
    label->data.maxHeight = 100.f;
    std::string text = "A long text that wraps onto many lines in a narrow label and cannot fit even at the smallest size "
                             "of its style, so it has to be cut at the end and shown with three dots after what is kept. "
                             "It goes on and on with more and more words, line after line, far past the height of the label.";
    text += " " + text + " " + text;
    label->SetText(text);
    label->CalculateLayoutInputHorizontal();
    label->CalculateLayoutInputVertical();
    EXPECT_EQ(label->FontSize(), 10) << "the font is shrunk first";
    const std::string shown = label->GetText();
    ASSERT_TRUE(shown.ends_with("...")) << shown;
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_TRUE(text.starts_with(kept));
    EXPECT_LE(label->CalculatedPreferredHeight(), 100.f);
    EXPECT_EQ(label->PreferredHeight(), label->CalculatedPreferredHeight());
    EXPECT_EQ(label->MinHeight(), 100.f);

    label->SetText(text);
    label->CalculateLayoutInputVertical();
    EXPECT_EQ(label->GetText(), shown) << "a second pass starts again from the whole text";

    label->SetText("Short");
    label->CalculateLayoutInputVertical();
    EXPECT_EQ(label->GetText(), "Short") << "a new text from the owner is taken as it is";
    EXPECT_EQ(label->FontSize(), 30);
    EXPECT_EQ(label->CalculatedPreferredHeight(), 100.f) << "a short text is raised to the minimum";
}

TEST_F(CustomTextFitTest, NothingFitsButOneCharacter)
{
    CustomText* label = Fitting(CustomText::ResizePriority::FirstResizeFont, CustomText::RectResizeType::WidthConst, {10.f, 50.f});
    label->data.minHeightField = 5.f;
    label->data.maxHeight = 5.f;
    label->SetText("\xC3\xA9t\xC3\xA9 words");
    label->CalculateLayoutInputVertical();
    EXPECT_EQ(label->GetText(), "\xC3\xA9...") << "cuts whole characters and keeps one";
    EXPECT_GT(label->CalculatedPreferredHeight(), 5.f) << "the last measure is kept even when it does not fit";
}

TEST_F(CustomTextFitTest, FontShrinksBeforeAnyCut)
{
    CustomText* label = Fitting(CustomText::ResizePriority::FirstResizeRect, CustomText::RectResizeType::WidthConst, {300.f, 50.f});
    label->data.minHeightField = 20.f;
    label->data.maxHeight = 60.f;
    label->SetText("Two words and some more words here");
    label->CalculateLayoutInputVertical();
    EXPECT_EQ(label->GetText(), "Two words and some more words here");
    EXPECT_LT(label->FontSize(), 30);
    EXPECT_GE(label->FontSize(), 10);
    EXPECT_LE(label->CalculatedPreferredHeight(), 60.f);
}

TEST_F(CustomTextFitTest, WidthPassCutsALongLine)
{
    CustomText* label = Fitting(CustomText::ResizePriority::FirstResizeRect, CustomText::RectResizeType::HeightConst, {100.f, 40.f});
    label->data.minWidthField = 50.f;
    label->data.maxWidth = 120.f;
    label->SetText("An unbroken line that is much wider than the label may ever be");
    label->CalculateLayoutInputHorizontal();
    label->CalculateLayoutInputVertical(); // HeightConst with a priority: nothing in this pass
    EXPECT_TRUE(label->GetText().ends_with("..."));
    EXPECT_LE(label->CalculatedPreferredWidth(), 120.f);
    EXPECT_EQ(label->PreferredWidth(), label->CalculatedPreferredWidth());
    EXPECT_EQ(label->PreferredHeight(), label->MinHeight()) << "the height is not computed for HeightConst";
}

TEST_F(CustomTextFitTest, WithoutPriorityThePreferredSizesAreTheMinimums)
{
    CustomText* label = Fitting(CustomText::ResizePriority::None, CustomText::RectResizeType::WidthConst, {400.f, 100.f});
    label->SetText("Hi");
    label->CalculateLayoutInputHorizontal();
    label->CalculateLayoutInputVertical();
    // Neither minimum is set here and both read 100. The rect is 400 wide, yet the preferred width
    // is 100 as well, so without a priority it follows neither the rect nor the text.
    EXPECT_EQ(label->PreferredHeight(), 100.f);
    EXPECT_EQ(label->PreferredWidth(), 100.f);
    EXPECT_EQ(label->GetText(), "Hi");
}

// Fonts --------------------------------------------------------------------------------------------

TEST_F(TextStyleTest, FontSwitcherReplacesTheFontOfEveryLabelBelow)
{
    engine::RectTransform* root = engine::UiFactory::CreateRect(_canvas->GetTransform(), "Root");
    // A lies directly under the root and B under A, so the switch has to go deeper than one level.
    // B is also inactive, and the third label lies outside the root to show where the switch
    // stops.
    engine::Text* a = engine::UiFactory::CreateText(root, "A", "a");
    engine::Text* b = engine::UiFactory::CreateText(a->GetTransform(), "B", "b");
    b->GetGameObject()->SetActive(false);
    engine::Text* outside = engine::UiFactory::CreateText(_canvas->GetTransform(), "Outside", "c");

    ASSERT_TRUE(FontSwitcher::SwitchToFont("DejaVuSerif", root->GetGameObject(), engine::FontStyle::Bold));
    // The path repeats the family name as folder and file prefix, then adds the style after a
    // dash.
    EXPECT_EQ(FontSwitcher::FontPath("DejaVuSerif", engine::FontStyle::Bold), "UI/Fonts/DejaVuSerif/DejaVuSerif-Bold");
    ASSERT_NE(a->GetFont(), nullptr);
    EXPECT_EQ(a->GetFont()->Name(), "DejaVuSerif-Bold");
    EXPECT_EQ(b->GetFont(), a->GetFont()) << "inactive labels too";
    EXPECT_NE(outside->GetFont(), a->GetFont());

    // Swallows what the failing switch logs. The empty sink set right after takes this one out
    // again, so later messages are not lost.
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    EXPECT_FALSE(FontSwitcher::SwitchToFont("NoSuchFont", root->GetGameObject(), engine::FontStyle::Normal));
    engine::Log::SetSink({});
    // A font that can't be loaded leaves the labels with the one they had.
    EXPECT_EQ(a->GetFont()->Name(), "DejaVuSerif-Bold");

    auto* change = root->GetGameObject()->AddComponent<ChangeFont>();
    change->font = FontAssets::Load("UI/Fonts/DejaVuSans/DejaVuSans-Italic");
    change->Change();
    EXPECT_NE(a->GetFont(), change->font.Get()) << "without a root nothing changes";
    change->root = root->GetGameObject();
    change->Change();
    EXPECT_EQ(a->GetFont(), change->font.Get());
}

TEST_F(TextStyleTest, FontDataFilesNameFilesThatMustExist)
{
    // This name gives the built-in font itself, so it needs no font file of its own.
    EXPECT_EQ(FontAssets::Load("Arial.ttf"), engine::Font::GetDefault());
    EXPECT_EQ(FontAssets::Load(""), nullptr);
    engine::Font* font = FontAssets::Load("UI/Fonts/DejaVuSansCondensed/DejaVuSansCondensed-Normal");
    ASSERT_NE(font, nullptr);
    // Comparing pointers shows that the second load returns the same object, so labels with the
    // same path share one font.
    EXPECT_EQ(FontAssets::Load("UI/Fonts/DejaVuSansCondensed/DejaVuSansCondensed-Normal"), font) << "loaded once";
    ASSERT_NE(font->GetFace(20, engine::FontStyle::Normal), nullptr);
}

} // namespace
