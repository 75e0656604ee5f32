/*
 * Follows localized text from a CSV table to the string shown to the player. CsvReader splits the
 * text into rows, ImportCsv checks the header and merges or replaces terms in a source,
 * LocalizeAll makes the manager act on the result, and Translate reads the term in the current
 * language. Sources, current language and event handlers are shared static state, so tests build
 * on the fixture and call Engine::Reset where they need a fresh start. The last test loads the
 * shipped assets instead and checks that the needed keys have English text.
 */
#include "services/CsvReader.h"
#include "services/LocalizationKeys.h"
#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/TextProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Localization::CsvReader;
using Localization::ImportMode;
using Localization::LocalizationManager;
using Rows = std::vector<std::vector<std::string>>;

TEST(CsvReaderTest, ReadsCellsRowsAndQuotes)
{
    struct Case {
        const char* text;
        Rows rows;
    };
    // Both line endings work and the final one may be missing. A trailing comma adds an empty last
    // cell. Blank lines produce no row, yet a line holding just "" is a row with one empty cell.
    // Quotes have meaning only at the start of a cell, so in"side keeps its quote as an ordinary
    // character.
    const Case cases[] = {
        {"a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"a,,c\n", {{"a", "", "c"}}},
        {"a,b,\n", {{"a", "b", ""}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"k,\"two\nlines\",z\n", {{"k", "two\nlines", "z"}}},
        {"k,\"\"\n", {{"k", ""}}},
        {"\"\"\n", {{""}}},
        {"a\n\n\nb\n", {{"a"}, {"b"}}},
        {"in\"side,x\n", {{"in\"side", "x"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Localization::CsvTable table = CsvReader::Read(c.text);
        EXPECT_EQ(table.Error, "");
        EXPECT_EQ(table.Rows, c.rows);
    }
}

TEST(CsvReaderTest, MalformedTextIsAnErrorWithoutRows)
{
    // The three faults are a quote that is never closed, text after a closing quote, and a doubled
    // quote at the end. In the last one the pair counts as a literal quote, so the cell is still
    // open when the text ends.
    for (const char* text : {"a,\"open\n", "a,\"closed\"junk,b\n", "\"x\"\"\n"}) {
        SCOPED_TRACE(text);
        const Localization::CsvTable table = CsvReader::Read(text);
        EXPECT_NE(table.Error, "");
        // Rows read before the fault are dropped too, so a caller cannot pick up half a table.
        EXPECT_TRUE(table.Rows.empty());
    }
}

class TermStoreTest : public wnx::test::EngineTest {
protected:
    // Merges a comma-separated table into the first source and returns the error text, empty on
    // success. UpdateSources has to come first because front() needs a source to exist; calling it
    // before each import does not add a second one.
    static std::string Import(std::string_view csv)
    {
        LocalizationManager::UpdateSources();
        const std::string error = LocalizationManager::Sources().front()->ImportCsv("", csv, ImportMode::Merge, ',');
        // Skipped after a refusal, so a rejected table neither changes the language nor raises the
        // localize event.
        if (error.empty()) LocalizationManager::LocalizeAll();
        return error;
    }
};

TEST_F(TermStoreTest, ACsvWithoutItsKeyTypeDescHeaderIsRefused)
{
    // This term is the marker: each refused table but the last three tries to overwrite it, and
    // its text must still read "before".
    ASSERT_EQ(Import("Key,Type,Desc,English\nKept,Text,,before\n"), "");
    // In order: no Desc column, a wrong second name, swapped columns, no header at all, empty
    // text, blank lines alone, and a header that stops after two cells.
    for (const char* csv : {"Key,Type,English\nKept,Text,after\n", "Key,Kind,Desc,English\nKept,Text,,after\n",
                            "Type,Key,Desc,English\nText,Kept,,after\n", "Kept,Text,,after\n", "", "\n\n",
                            "Key,Type\n"}) {
        SCOPED_TRACE(csv);
        EXPECT_NE(Import(csv), "");
        EXPECT_EQ(TextProvider::Translate("Kept"), "before") << "a refused import changes nothing";
    }
    EXPECT_EQ(Import("Key,Type,Description,English\nKept,Text,,after\n"), "") << "\"Description\" is accepted too";
    EXPECT_EQ(TextProvider::Translate("Kept"), "after");
    EXPECT_EQ(Import("\xEF\xBB\xBFKey,Type,Desc,English\nKept,Text,,bom\n"), "") << "a byte-order mark is not part of the header";
    EXPECT_EQ(TextProvider::Translate("Kept"), "bom");
}

TEST_F(TermStoreTest, EmptyOrUnknownTranslationsShowTheKeyInBrackets)
{
    // The rows differ in their French cell: filled, present but empty, and absent altogether. The
    // last two must look the same to the player.
    ASSERT_EQ(Import("Key,Type,Desc,English,French\nBoth,Text,,yes,oui\nNoFrench,Text,,only english,\nShort,Text,,s\n"), "");
    EXPECT_EQ(TextProvider::Translate("Unknown_Key"), ">Unknown_Key<");
    // The brackets are added to whatever key was asked for, so an empty key leaves just the pair.
    EXPECT_EQ(TextProvider::Translate(""), "><");
    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("French"));
    EXPECT_EQ(TextProvider::Translate("Both"), "oui");
    // There is no fallback to the English text; a gap in the current language stays visible as the
    // key.
    EXPECT_EQ(TextProvider::Translate("NoFrench"), ">NoFrench<");
    EXPECT_EQ(TextProvider::Translate("Short"), ">Short<") << "a row with fewer cells has no text for the later languages";
}

TEST_F(TermStoreTest, MergeUpdatesAndAddsTermsAndLanguages)
{
    ASSERT_EQ(Import("Key,Type,Desc,English\nA,Text,,a1\nB,Text,,b1\n"), "");
    // French stands before English here, the reverse of the stored order. Cells are matched to
    // languages by header name, so "b2" still lands in English, and French is appended as the
    // second language.
    ASSERT_EQ(Import("Key,Type,Desc,French,English\nB,Text,,b-fr,b2\nC,Text,,c-fr,c2\n"), "");
    EXPECT_EQ(LocalizationManager::GetAllLanguages(), (std::vector<std::string>{"English", "French"}));
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English") << "the first language stays current";
    EXPECT_EQ(TextProvider::Translate("A"), "a1");
    EXPECT_EQ(TextProvider::Translate("B"), "b2");
    EXPECT_EQ(TextProvider::Translate("C"), "c2");
    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("French"));
    EXPECT_EQ(TextProvider::Translate("A"), ">A<") << "a term from before the language came has no text in it";
    EXPECT_EQ(TextProvider::Translate("B"), "b-fr");
    // A merge works inside the existing source: A is kept, B updated and C added, which makes
    // three terms.
    EXPECT_EQ(LocalizationManager::Sources().size(), 1u);
    EXPECT_EQ(LocalizationManager::Sources().front()->TermCount(), 3u);
}

TEST_F(TermStoreTest, ReplaceKeepsOnlyTheNewTablesTermsAndLanguages)
{
    ASSERT_EQ(Import("Key,Type,Desc,English,French\nA,Text,,a1,a-fr\nB,Text,,b1,b-fr\n"), "");
    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("French"));
    // The reference is used across both imports; Replace changes the contents of this source and
    // not the object itself.
    Localization::TermSource& source = *LocalizationManager::Sources().front();
    // The header is checked before anything is cleared, otherwise this refusal would leave the
    // source empty.
    EXPECT_NE(source.ImportCsv("", "Key,Kind,Desc,English\nB,Text,,b2\n", ImportMode::Replace), "");
    EXPECT_EQ(source.TermCount(), 2u) << "a refused table replaces nothing";

    ASSERT_EQ(source.ImportCsv("", "Key,Type,Desc,English\nB,Text,,b2\nC,Text,,c2\n", ImportMode::Replace), "");
    // ImportCsv is called directly here, so this step, normally done by Import, must follow by
    // hand. The checks below expect the manager to have dropped French by then.
    LocalizationManager::LocalizeAll();
    std::vector<std::string> terms = source.GetTermsList();
    // Sorted so that the check does not depend on the order in which the source lists its terms.
    std::sort(terms.begin(), terms.end());
    EXPECT_EQ(terms, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(source.GetTermData("A"), nullptr);
    EXPECT_EQ(LocalizationManager::GetAllLanguages(), std::vector<std::string>{"English"});
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English") << "French went with the old table";
    EXPECT_EQ(TextProvider::Translate("A"), ">A<");
    EXPECT_EQ(TextProvider::Translate("B"), "b2");
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(source.GetTermData("B"), nullptr);
    // Texts are stored by language position, so a leftover French entry would show up as a second
    // element.
    EXPECT_EQ(source.GetTermData("B")->Languages, std::vector<std::string>{"b2"}) << "no text left of a dropped language";
}

TEST_F(TermStoreTest, LanguageHeadersMayCarryACode)
{
    // The bracketed part becomes the language code and is cut from the name: "English [en-US]" is
    // selected as "English". Hebrew has no code in its header and must be recognized as
    // right-to-left all the same.
    ASSERT_EQ(Import("Key,Type,Desc,English [en-US],Hebrew\nHi,Text,,hello,\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D {0}\n"), "");
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en-US");
    EXPECT_FALSE(LocalizationManager::IsRight2Left());
    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage("Hebrew"));
    EXPECT_TRUE(LocalizationManager::IsRight2Left());
    // Right-to-left letters in display order; the placeholder keeps its own order.
    EXPECT_EQ(TextProvider::Translate("Hi"), "{0} \xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9");
    // Passing false skips the right-to-left fix and returns the letters in stored order, with the
    // placeholder last.
    EXPECT_EQ(LocalizationManager::GetTranslation("Hi", false), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D {0}");
}

TEST_F(TermStoreTest, RightToLeftFixKeepsLatinRunsAndLines)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // In the third case the line break keeps its place and the lines keep their order; the two
    // letters of the second line swap within that line.
    const Case cases[] = {
        {"abc def", "abc def"},                         // nothing right-to-left: unchanged
        {"\xD7\x90\xD7\x91 12", "12 \xD7\x91\xD7\x90"}, // letters reversed, digits kept
        {"\xD7\x90\n\xD7\x91\xD7\x92", "\xD7\x90\n\xD7\x92\xD7\x91"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizationManager::ApplyRTLfix(c.text), c.shown);
    }
}

TEST_F(TermStoreTest, LanguageChangesAndImportsRaiseTheLocalizeEvent)
{
    int raised = 0;
    // Added before the first import, so that import is counted as well. From here the expected
    // count rises by one for the import and by one for the real switch to French.
    LocalizationManager::OnLocalizeEvent().Add([&] { ++raised; });
    ASSERT_EQ(Import("Key,Type,Desc,English,French\nA,Text,,a,b\n"), "");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("French"));
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("French"));
    EXPECT_EQ(raised, 2) << "choosing the current language again is no change";
    // An unknown language is refused and leaves both the current one and the event count alone.
    EXPECT_FALSE(LocalizationManager::SetCurrentLanguage("Klingon"));
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "French");
    EXPECT_NE(Import("not a term table"), "");
    EXPECT_EQ(raised, 2);
}

TEST_F(TermStoreTest, LanguagesAreFoundByCodeAndTheChosenOneIsRememberedForTheNextStart)
{
    // The remembered language is kept in PlayerPrefs, which needs a folder before the choice can
    // be stored and found again after a reset.
    ASSERT_TRUE(engine::PlayerPrefs::SetDataFolder(DataDir()));
    const std::string_view table = "Key,Type,Desc,English [en],Brazilian [pt_BR],Elvish,French\nA,Text,,a,b,c,d\n";
    ASSERT_EQ(Import(table), "");
    // Codes follow the language order. French has none in its header and gets "fr" from its name,
    // while the unknown Elvish gets an empty one. With false, the region is cut off, so pt_BR
    // becomes pt.
    EXPECT_EQ(LocalizationManager::GetAllLanguagesCode(true), (std::vector<std::string>{"en", "pt_BR", "", "fr"}));
    EXPECT_EQ(LocalizationManager::GetAllLanguagesCode(false), (std::vector<std::string>{"en", "pt", "", "fr"}));
    struct Case {
        const char* code;
        bool exact;
        const char* name;
    };
    // Case and the choice of hyphen or underscore do not matter. An exact search needs the region
    // to agree, so "pt" finds nothing; a loose one compares the language part, so "pt-PT" finds
    // Brazilian. An empty code matches nothing, not even Elvish with its empty code.
    const Case cases[] = {
        {"EN", true, "English"}, {"pt-br", true, "Brazilian"}, {"pt", true, ""},  {"pt-PT", false, "Brazilian"},
        {"fr", true, "French"},  {"", false, ""},              {"de", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalizationManager::GetLanguageFromCode(c.code, c.exact), c.name) << c.code;

    int raised = 0;
    LocalizationManager::OnLocalizeEvent().Add([&] { ++raised; });
    EXPECT_FALSE(LocalizationManager::SetLanguageAndCode("Klingon", "tlh"));
    // The third argument says whether to remember the choice and is true when left out, as the
    // later Brazilian call relies on.
    EXPECT_TRUE(LocalizationManager::SetLanguageAndCode("French", "fr", false));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(LocalizationManager::RememberedLanguageKey)) << "not asked to remember";
    EXPECT_TRUE(LocalizationManager::SetLanguageAndCode("Brazilian", "pt_BR"));
    EXPECT_EQ(TextProvider::Translate("A"), "b");
    // French and Brazilian count one each; the refused Klingon adds nothing.
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(LocalizationManager::SetLanguageAndCode("Brazilian", "pt_BR", true, true));
    EXPECT_EQ(raised, 3) << "forced, the texts are shown anew without a change";

    // The next start: the remembered language while a source has it, else the first one.
    engine::Engine::Reset();
    // The reset emptied the store but not the saved preference, so importing the same table is
    // enough to bring Brazilian back as the current language.
    ASSERT_EQ(Import(table), "");
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Brazilian");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "pt_BR");
    engine::Engine::Reset();
    // This table lacks the remembered Brazilian, so the first language is used.
    ASSERT_EQ(Import("Key,Type,Desc,English,French\nA,Text,,a,d\n"), "");
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
    // Ends the use of the folder opened above, so the preferences do not stay open beyond this
    // test.
    engine::PlayerPrefs::Close();
}

TEST_F(TermStoreTest, AnEngineResetEmptiesTheStore)
{
    ASSERT_EQ(Import("Key,Type,Desc,English\nA,Text,,a\n"), "");
    engine::Engine::Reset();
    EXPECT_EQ(TextProvider::Translate("A"), ">A<");
    // With no source left there is no language either, and the name is empty rather than a
    // default.
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "");
}

// The shipped built-in copy: every fixed key, every key the game builds for its known ids, one
// English text each.
TEST_F(TermStoreTest, TheBuiltInCopyHasAnEnglishTextForEveryFixedKey)
{
    // Without the environment variable the assets are sought under the working directory. The null
    // test is needed because a path cannot be built from a null pointer.
    engine::Resources::SetAssetRoot(std::filesystem::path(std::getenv("WNX_SOURCE_DIR") ? std::getenv("WNX_SOURCE_DIR") : ".") / "assets");
    LocalizationLoader::InitFromResources();
    ASSERT_EQ(LocalizationManager::CurrentLanguage(), "English");

    // A set, because the groups below may name a key that is already in the fixed list.
    std::set<std::string> keys;
    for (std::string_view key : LocalizationKeys::All) keys.insert(std::string(key));
    // The ten partial keys become terms behind the prefix of the operation that uses them.
    const auto prefixed = [&](std::string_view prefix, std::initializer_list<std::string_view> partial) {
        for (std::string_view key : partial) {
            // The bare form is taken out since it is no term by itself: "timeslow" is looked up as
            // "universal_booster_timeslow". Left in, it would be reported as missing.
            keys.erase(std::string(key));
            keys.insert(std::string(prefix) + std::string(key));
        }
    };
    prefixed("Error_", {LocalizationKeys::Error_PURCHASE_FAILED, LocalizationKeys::Error_PURCHASE_FAILED_REASON});
    prefixed("OnlineMessage_", {LocalizationKeys::OnlineMessage_notifications_invite_friend_reminder,
                                LocalizationKeys::OnlineMessage_notifications_weekly_leaderboard_status_change,
                                LocalizationKeys::OnlineMessage_notifications_daily_leaderboard_status_change,
                                LocalizationKeys::OnlineMessage_notifications_daily_tournament_ending_top_position,
                                LocalizationKeys::OnlineMessage_notifications_weekly_tournament_ending_top_position});
    prefixed("universal_booster_", {LocalizationKeys::UNIVERSAL_BOOSTER_LOCALIZATION_TIMESLOW_COMPLETE_NAME,
                                    LocalizationKeys::UNIVERSAL_BOOSTER_LOCALIZATION_INVULNERABILITY_COMPLETE_NAME,
                                    LocalizationKeys::UNIVERSAL_BOOSTER_LOCALIZATION_DOUBLSCORE_COMPLETE_NAME});
    // Keys written out by hand because they are not built from an id below. "milestone_title_"
    // ends in an underscore on purpose: it is the fallback title for unknown milestones.
    for (const char* key : {"default_nickname", "d_time_span", "h_time_span", "m_time_span", "s_time_span",
                            "time_left_to_win", "processRemainingTime", "time_left_with_h", "time_left_with_m",
                            "time_left_with_s", "milestone_title_", "Button_Update", "ServerMessage_Invalid", "ServerMessage_Update",
                            "ServerMessage_Maintenance", "ServerMessage_Notification", "NetworkError_HttpRequestError", "ErrorCode_SocialConnectCancelled",
                            "ErrorCode_SocialConnectAuthenticationFailed"})
        keys.insert(key);
    // Three keys for each game: the full name and its two separate words. A new game needs all
    // three terms.
    for (const char* game : {"TrayGame", "TrommelGame", "RollJump", "TargetHit", "DropDown", "CitySmash", "DunkMaster"}) {
        keys.insert(std::string("MinigameName_") + game);
        keys.insert(std::string("MinigameName_FirstWord_") + game);
        keys.insert(std::string("MinigameName_SecondWord_") + game);
    }
    for (const char* type : {"daily", "weekly", "monthly"}) {
        for (const char* prefix : {"ChallengeTitle_", "challenge_description_", "LeaderboardTab_", "ChallengeReward_", "challenge_winner_"})
            keys.insert(std::string(prefix) + type);
    }
    // These are the keys that StringHelper::Localize builds for dates.
    for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                              "October", "November", "December"})
        keys.insert(std::string("FormattedDate_") + month);

    for (const std::string& key : keys) {
        std::string text;
        // Non-fatal checks, so one run lists all the missing keys. The text is tested separately
        // so that an empty one is reported as well.
        EXPECT_TRUE(LocalizationManager::TryGetTranslation(key, text)) << key;
        EXPECT_NE(text, "") << key;
    }
}

} // namespace
