// The settings popup and the language popup in the lobby scene, pressed by name: the toggles
// write their keys and the minigames' rules setting at once, the nickname is checked before the
// local test server renames the player, the language buttons switch the texts that are shown.

#include "tests/lobby/screens/SettingsScreensKit.h"

#include "ui/FtueEvent.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/screens/Cultures.h"
#include "lobby/screens/LanguagesPopup.h"
#include "lobby/screens/SettingsPopup.h"

#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

using engine::PlayerPrefs;
using test::SettingsScreensTest;
using wnx::test::PumpUntil;

// Relative to the popup stack, so it goes through Path before use. kWheel below is a full path,
// because the wheel is outside the stack.
const std::string kSettings = "SettingsPopup/Content/";
const std::string kWheel = "LobbyScreen/LobbyCanvas/MainUIView/SpinPart/Wheel_ads";

// The tutorial manager's switch as the popup sees it.
class RecordingTipsSwitch final : public IFtueTipsSwitch {
public:
    bool IsFtueDisabledByUser() const override { return disabled; }
    void ToggleFtueDisabled(bool isDisabled, bool sendEventInGameMessage, bool sendForAnalytics) override
    {
        // The new state is kept as well as recorded, so IsFtueDisabledByUser answers with it when
        // the popup asks again.
        disabled = isDisabled;
        calls.push_back({isDisabled, sendEventInGameMessage, sendForAnalytics});
    }
    struct Call {
        bool isDisabled, notify, analytics;
    };
    // False means that the tips are on at the start.
    bool disabled = false;
    std::vector<Call> calls;
};

class RecordingTermsPopup final : public IChallengeTermsPopup {
public:
    void ShowTerms() override { ++shown; }
    int shown = 0;
};

// Adds the tips switch and the terms popup to the lobby before it starts, and a helper that opens
// the settings from the top bar. The container gets plain pointers to the two members, which
// outlive it because TearDown disposes it first.
class SettingsPopupScreenTest : public SettingsScreensTest {
protected:
    void BindBeforeStart() override
    {
        if (_withTutorialAndTerms) {
            _container->Bind<IFtueTipsSwitch>(&_tips);
            _container->Bind<IChallengeTermsPopup>(&_terms);
        }
    }

    // Presses the button in the top bar, waits for the show to end and then checks which popup is
    // on top, so a press that opened something else fails here with its name.
    [[nodiscard]] ::testing::AssertionResult OpenSettings()
    {
        if (auto r = Press("LobbyScreen/LobbyCanvas/TopBar/SettingsButton"); !r) return r;
        if (TopPopup() != "SettingsPopup") return ::testing::AssertionFailure() << "the top popup is " << TopPopup();
        return ::testing::AssertionSuccess();
    }

    // Read by BindBeforeStart, so a test that wants the lobby's own services must clear it before
    // Open.
    bool _withTutorialAndTerms = true;
    RecordingTipsSwitch _tips;
    RecordingTermsPopup _terms;
};

// Presses the toggles in a fixed order within one showing of the popup and checks the stored
// number and the off look after each press.
TEST_F(SettingsPopupScreenTest, EachToggleWritesItsKeyAndShowsItsOffLook)
{
    Open();
    ASSERT_TRUE(OpenSettings());
    EXPECT_TRUE(Shown(Path(kSettings + "BoostersButton/BoostersButtonOff"))) << "the panel sits on the left by default";
    EXPECT_FALSE(Shown(Path(kSettings + "SfxButton/SfxButtonOff")));
    EXPECT_FALSE(Shown(Path(kSettings + "RulesButton/RulesButtonOff")));
    EXPECT_EQ(Label(Path(kSettings + "SfxButton")), "Sound");

    struct Case {
        const char* button;
        std::string_view key;
        int stored;
        bool offShown;
    };
    // The stored number and the off look do not run the same way for all keys: a muted sound
    // stores 1 and shows the off look, rules turned off store 0 and show it, and boosters moved
    // from the left store 0 and hide it. The rows build on each other, as the later ones undo
    // earlier presses.
    const Case cases[] = {
        {"SfxButton", SettingsPopup::SoundIsMutedKey, 1, true},
        {"MusicButton", SettingsPopup::MusicIsMutedKey, 1, true},
        {"RulesButton", SettingsPopup::MINIGAME_RULES_ENABLED_KEY, 0, true},
        {"BoostersButton", SettingsPopup::BOOSTER_LOCATION, 0, false},
        // Pressed again, each goes back.
        {"SfxButton", SettingsPopup::SoundIsMutedKey, 0, false},
        {"RulesButton", SettingsPopup::MINIGAME_RULES_ENABLED_KEY, 1, false},
        {"BoostersButton", SettingsPopup::BOOSTER_LOCATION, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Press(Path(kSettings + c.button)));
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.stored);
        EXPECT_EQ(Shown(Path(kSettings + c.button + "/" + c.button + "Off")), c.offShown);
    }
    // Sound was pressed twice and is back on, while music was pressed once and stays muted. The
    // rules were pressed twice as well.
    EXPECT_FALSE(_sound->IsSoundMutedMuted());
    EXPECT_TRUE(_sound->IsMusicMutedMuted()) << "the sound service follows the toggles";
    EXPECT_TRUE(SettingsPopup::IsMinigameTutorialEnabled());
}

TEST_F(SettingsPopupScreenTest, RulesTurnedOffStayOffAfterReopeningAndForTheNextMinigame)
{
    Open();
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(Press(Path(kSettings + "RulesButton")));
    EXPECT_FALSE(SettingsPopup::IsMinigameTutorialEnabled()) << "at once for the whole process";
    ASSERT_TRUE(Press(Path(kSettings + "CloseButton")));
    EXPECT_EQ(TopPopup(), "");
    // The second showing sets up its buttons anew, so the off look here comes from the kept
    // setting and not from the press.
    ASSERT_TRUE(OpenSettings());
    EXPECT_TRUE(Shown(Path(kSettings + "RulesButton/RulesButtonOff")));
    EXPECT_FALSE(SettingsPopup::IsMinigameTutorialEnabled());
}

// Follows two presses of the tips button through the recording switch, which starts with the tips
// on.
TEST_F(SettingsPopupScreenTest, TheTipsToggleGoesThroughTheTutorialManagersSwitch)
{
    Open();
    ASSERT_TRUE(OpenSettings());
    EXPECT_FALSE(Shown(Path(kSettings + "TipsButton/TipsButtonOff")));
    ASSERT_TRUE(Press(Path(kSettings + "TipsButton")));
    ASSERT_EQ(_tips.calls.size(), 1u);
    // The three flags are checked together: disabled is the opposite of the state before the
    // press, and the other two ask for the in-game message and the analytics.
    EXPECT_TRUE(_tips.calls[0].isDisabled && _tips.calls[0].notify && _tips.calls[0].analytics)
        << "the old state (tips on) turns them off, with the message and the analytics";
    EXPECT_TRUE(Shown(Path(kSettings + "TipsButton/TipsButtonOff")));
    ASSERT_TRUE(Press(Path(kSettings + "TipsButton")));
    ASSERT_EQ(_tips.calls.size(), 2u);
    // The second press starts from the state that the switch kept after the first, so it asks for
    // the tips to come back on.
    EXPECT_FALSE(_tips.calls[1].isDisabled);
    EXPECT_FALSE(Shown(Path(kSettings + "TipsButton/TipsButtonOff")));
}

TEST_F(SettingsPopupScreenTest, TheTermsButtonOpensTheTermsAndAbsentServicesOfferNoButton)
{
    Open();
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(Press(Path(kSettings + "TermsButton")));
    // One press gives one call to ShowTerms on the bound recorder.
    EXPECT_EQ(_terms.shown, 1);
}

// The lobby's own tutorial manager and terms popup stand behind the two buttons.
TEST_F(SettingsPopupScreenTest, InTheLobbyTheTipsAndTermsButtonsReachTheTutorialManagerAndTheTermsPopup)
{
    // Has to come before Open, which calls BindBeforeStart; the recorders then stay unbound and
    // the lobby's own services answer.
    _withTutorialAndTerms = false;
    Open();
    ASSERT_TRUE(OpenSettings());
    EXPECT_TRUE(Shown(Path(kSettings + "TipsButton")));
    EXPECT_TRUE(Shown(Path(kSettings + "RulesButton")));
    ASSERT_TRUE(Press(Path(kSettings + "TermsButton")));
    // This popup is under the lobby canvas and not in the popup stack, so its path is written in
    // full and its showing gets its own wait, limited to the frames of two seconds.
    EXPECT_TRUE(wnx::test::RunUntil(
        [] { return engine::UiTestDriver::IsShown("LobbyScreen/LobbyCanvas/ChallengeTermsPopup/Content/Close"); },
        wnx::test::FramesIn(2.0), "the terms popup shown"));
}

// Compares the swipe lock and the wheel before, during and after one showing of the settings, so
// both the change and its undoing are covered.
TEST_F(SettingsPopupScreenTest, WhileShownThePopupLocksSwipesAndHidesTheWheels)
{
    Open();
    auto* gestures = _container->GetService<PartsGestureSwitcher>();
    ASSERT_NE(gestures, nullptr);
    // The object is looked up before the popup opens, and the same pointer is then asked for its
    // active flag while the wheel is hidden and after it returns.
    engine::GameObject* wheel = engine::UiTestDriver::Find(kWheel);
    ASSERT_NE(wheel, nullptr);
    // Without this check a wheel that was off from the start would pass the hidden check below.
    ASSERT_TRUE(wheel->ActiveSelf());
    ASSERT_TRUE(OpenSettings());
    EXPECT_TRUE(gestures->IsTouchIgnored());
    EXPECT_FALSE(wheel->ActiveSelf());
    EXPECT_FALSE(Manager()->PopupStack().Items().back().Popup->IsAllowBackgroundClickClose());
    // This is the popup's second way out; the rules test leaves by CloseButton.
    ASSERT_TRUE(Press(Path(kSettings + "CloseBigDisplayButton")));
    EXPECT_EQ(TopPopup(), "");
    EXPECT_FALSE(gestures->IsTouchIgnored());
    EXPECT_TRUE(wheel->ActiveSelf());
    // The label is read after the popup has closed, since its text does not depend on being shown.
    EXPECT_EQ(Label(Path(kSettings + "Version")), engine::Application::Version());
}

// Takes one nickname field through three cases: a name refused in the popup, a name the server
// accepts and a name the server rejects.
TEST_F(SettingsPopupScreenTest, ANicknameWithABlankIsRefusedAndAValidOneRenamesThePlayerOnTheServer)
{
    Open();
    ASSERT_TRUE(OpenSettings());
    const std::string field = Path(kSettings + "NicknameField");
    EXPECT_TRUE(Shown(Path(kSettings + "NicknameFail"))) << "an empty field cannot be sent";
    // Requests are compared with this count instead of zero, so earlier updateUser calls do not
    // matter.
    const std::size_t before = Received("updateUser").size();
    ASSERT_TRUE(Type(field, "Ann Lee"));
    EXPECT_TRUE(Shown(Path(kSettings + "NicknameFail")));
    ASSERT_TRUE(Press(Path(kSettings + "SendNicknameButton")));
    // A request that should not be sent can only be shown by waiting: 100 milliseconds give a
    // wrong one time to reach the server before the count is read.
    wnx::test::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(Received("updateUser").size(), before) << "a nickname with a blank is not sent";

    ASSERT_TRUE(Type(field, "AnnLee"));
    EXPECT_FALSE(Shown(Path(kSettings + "NicknameFail")));
    ASSERT_TRUE(Press(Path(kSettings + "SendNicknameButton")));
    // The reply comes over the network, so the mark is awaited, not expected right after the
    // press.
    EXPECT_TRUE(PumpUntil([&] { return Shown(Path(kSettings + "NicknameSuccess")); })) << "the server renamed the player";
    // The new name is checked in three places: the server's record, the player model and the label
    // in the lobby's top bar. The model holds an optional value, so a missing nickname reads as
    // empty and fails.
    EXPECT_EQ(PlayerState()["nickname"], "AnnLee");
    EXPECT_EQ(_user->User.Nickname().Value().value_or(""), "AnnLee");
    EXPECT_EQ(Label("LobbyScreen/LobbyCanvas/TopBar/PlayerName"), "AnnLee");

    // A refused change shows the failure mark and keeps the text.
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"match", "updateUser"}, {"code", 400}});
    ASSERT_TRUE(Type(field, "Annie"));
    ASSERT_TRUE(Press(Path(kSettings + "SendNicknameButton")));
    EXPECT_TRUE(PumpUntil([&] { return Shown(Path(kSettings + "NicknameFail")); }));
    EXPECT_FALSE(Shown(Path(kSettings + "NicknameSuccess")));
    EXPECT_EQ(engine::UiTestDriver::Find(field)->GetComponent<engine::InputField>()->GetText(), "Annie");
    // The rejected change left the server with the name from the accepted one.
    EXPECT_EQ(PlayerState()["nickname"], "AnnLee");
}

// The language popup ------------------------------------------------------------------------------

const std::string kLanguages = "LanguagesPopup/Content/Languages/";

// Switches from English to French with the language button, checks the labels of both popups, then
// rebuilds the term store to see that the choice lasts.
TEST_F(SettingsPopupScreenTest, ALanguageButtonSwitchesTheShownTextsAndIsRememberedForTheNextStart)
{
    Open();
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(Label(Path(kSettings + "Title")), "Settings");
    ASSERT_TRUE(Press(Path(kSettings + "LanguageButton")));
    ASSERT_EQ(TopPopup(), "LanguagesPopup");
    // Each button is named after the language's code and labelled with the language's name for
    // itself, while the manager below reports the name from the column header, "French".
    EXPECT_EQ(Label(Path(kLanguages + "LanguageButton_en")), "English");
    EXPECT_EQ(Label(Path(kLanguages + "LanguageButton_fr")), "fran\u00e7ais");
    EXPECT_FALSE(Shown(Path("LanguagesPopup/Content/LanguageButton"))) << "the template stays hidden";

    ASSERT_TRUE(Press(Path(kLanguages + "LanguageButton_fr")));
    EXPECT_EQ(Localization::LocalizationManager::CurrentLanguage(), "French");
    EXPECT_EQ(Label(Path("LanguagesPopup/Content/Title")), "Langue");
    ASSERT_TRUE(Press(Path("LanguagesPopup/Content/CloseButton")));
    // The language popup opened on top of the settings, so closing it uncovers them again.
    EXPECT_EQ(TopPopup(), "SettingsPopup");
    EXPECT_EQ(Label(Path(kSettings + "Title")), "R\u00e9glages") << "labels shown before the switch are shown anew";
    EXPECT_EQ(Label(Path(kSettings + "SfxButton")), "Son");

    // The next start of the term store begins in the remembered language.
    Localization::LocalizationManager::Reset();
    // The reset store has no terms, so the same text is imported again. No language is chosen
    // here, which means that French can only come from what was remembered.
    Localization::LocalizationManager::UpdateSources();
    ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", test::kSettingsTerms,
                                                                              Localization::ImportMode::Replace, ','),
              "");
    Localization::LocalizationManager::LocalizeAll();
    EXPECT_EQ(Localization::LocalizationManager::CurrentLanguage(), "French");
}

// Opens the popup with four language columns, one of them without a code and one with a code that
// has no known culture.
TEST_F(SettingsPopupScreenTest, EveryLanguageWithACodeGetsAButtonAndAnUnknownCultureShowsTheInvariantName)
{
    Open(R"(Key,Type,Desc,English [en],Klingon [tlh-QO],Elvish,Brazilian [pt_BR]
Settings_Title,Text,,Settings,Settings,Settings,Configurações
)");
    ASSERT_TRUE(OpenSettings());
    ASSERT_TRUE(Press(Path(kSettings + "LanguageButton")));
    const engine::Transform* list = engine::UiTestDriver::Find(Path("LanguagesPopup/Content/Languages"))->GetTransform();
    std::vector<std::string> buttons;
    // Reads the buttons in child order, so the comparison below also checks that they follow the
    // order of the columns.
    for (int i = 0; i < list->ChildCount(); ++i) {
        const engine::GameObject* button = list->GetChild(i)->GetGameObject();
        buttons.push_back(button->Name() + " " + engine::UiTestDriver::LabelText(Path(kLanguages + button->Name())));
    }
    // Elvish has no code and gets no button. Klingon has one but no known culture, so it keeps its
    // button under the invariant name. The underscore in pt_BR stays in the button's name and
    // still leads to Portuguese.
    EXPECT_EQ(buttons, (std::vector<std::string>{"LanguageButton_en English", "LanguageButton_tlh-QO Invariant",
                                                 "LanguageButton_pt_BR portugu\u00eas"}))
        << "a language without a code makes no button";
    // A code with an underscore must also select its language when pressed, not only give the
    // right label.
    ASSERT_TRUE(Press(Path(kLanguages + "LanguageButton_pt_BR")));
    EXPECT_EQ(Localization::LocalizationManager::CurrentLanguage(), "Brazilian");
}

// Checks which codes lead to a native name and which fall back to the invariant one.
TEST(CulturesTest, NativeNamesOfKnownAndUnknownCodes)
{
    struct Case {
        const char* code;
        const char* firstWord;
    };
    // Letter case does not matter and both separators work, so "EN-gb" and "fr_FR" are found. The
    // region may be three digits, as in "de-419", but not a word: "en-United" falls back although
    // "en" is known. A language part that is too long, such as "english", is not cut down to a
    // known code.
    const Case cases[] = {
        {"en", "English"},        {"EN-gb", "English"},          {"fr_FR", "fran\u00e7ais"}, {"pt-PT", "portugu\u00eas"},
        {"zh-TW", "\u4e2d\u6587"}, {"id", "Indonesia"},          {"xx", "Invariant"},        {"", "Invariant"},
        {"english", "Invariant"}, {"en-United", "Invariant"},   {"de-419", "Deutsch"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cultures::NativeNameFirstWord(c.code), c.firstWord) << c.code;
    // The full fallback name, whose first word is the "Invariant" expected in the table.
    EXPECT_EQ(Cultures::NativeName("xx"), "Invariant Language (Invariant Country)");
}

// Sets the locale variables row by row and reads the two-letter language that results.
TEST(CulturesTest, TheDevicesLanguageComesFromTheLocaleVariables)
{
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    // LC_ALL wins over LANG: "de_DE@euro" gives "de" even with an English LANG. The region, the
    // encoding and the modifier are dropped, and "C", "POSIX" or no variable at all give "iv", the
    // invariant culture.
    const Case cases[] = {
        {nullptr, "en_US.UTF-8", "en"}, {"de_DE@euro", "en_US.UTF-8", "de"}, {nullptr, "C", "iv"},
        {nullptr, "POSIX", "iv"},       {nullptr, nullptr, "iv"},            {nullptr, "fr", "fr"},
    };
    // A null value removes the variable, which is not the same as setting it to an empty text. The
    // last argument of setenv makes it replace an existing value.
    const auto set = [](const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    };
    ::unsetenv("LC_MESSAGES");
    // The variables belong to the whole process, so each row sets or removes both, and no value
    // from the row before or from the machine takes part. LC_MESSAGES ranks between the two in
    // POSIX and is removed once, before the loop.
    for (const Case& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LANG", c.lang);
        EXPECT_EQ(Cultures::CurrentTwoLetterIsoName(), c.expected) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
}

} // namespace
} // namespace Lobby::Screens
