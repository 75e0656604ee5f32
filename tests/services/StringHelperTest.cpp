/*
 * Checks the helpers that turn terms and raw values into display text: placeholder filling,
 * composite formats, dates, digit grouping, e-mail and tag checks, game time and language codes.
 * Tests under the fixture start from a small English table, because the translating and date
 * helpers look their pattern up by key before they fill it. The other suites are plain tests that
 * load no table. Cases mostly sit in arrays of input and expected result, so new behaviour is
 * usually covered by adding a row.
 */
#include "services/LocalizationLoader.h"
#include "services/StringHelper.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono;

class StringHelperTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The March text is quoted because it contains a comma, which would otherwise split it
        // into two cells. If loading fails, the fatal assertion in SetUp makes gtest skip the test
        // body.
        ASSERT_TRUE(LocalizationLoader::InitSource("Key,Type,Desc,English\n"
                                                   "Twice,Text,,{0} and {0} but not {1}\n"
                                                   "Gap,Text,,{1} only\n"
                                                   "Named,Text,,{who} has {count} {who}\n"
                                                   "FormattedDate_March,Text,,\"March {0}, {1}\"\n"
                                                   "FormattedDate_December,Text,,{0} December {1}\n"));
    }
};

TEST_F(StringHelperTest, TranslateSafeFormatFillsWhatTheTextHas)
{
    EXPECT_EQ(StringHelper::TranslateSafeFormat("Twice", {"a", "b"}), "a and a but not b");
    // With one value there is nothing for index 1, so {1} stays in the text as written, while both
    // {0} are filled.
    EXPECT_EQ(StringHelper::TranslateSafeFormat("Twice", {"a"}), "a and a but not {1}");
    // A skipped null still occupies its index: 5 remains value 1 and does not move into {0}.
    EXPECT_EQ(StringHelper::TranslateSafeFormat("Twice", {nullptr, 5}), "{0} and {0} but not 5") << "null values are skipped";
    EXPECT_EQ(StringHelper::TranslateSafeFormat("Gap", {"unused", 2.5, "extra"}), "2.5 only") << "missing placeholders are left out";
    EXPECT_EQ(StringHelper::TranslateSafeFormatNoError("Gap", {"x", "y"}), "y only");
    EXPECT_EQ(StringHelper::TranslateSafeFormat("Missing", {"x"}), ">Missing<");
    // Named values are matched by name, not position; {who} is filled twice and the surplus "none"
    // is ignored.
    EXPECT_EQ(StringHelper::TranslateSafeFormat("Named", NamedFormatArgs{{"who", "Ann"}, {"count", 3}, {"none", 1}}),
              "Ann has 3 Ann");
    EXPECT_EQ(StringHelper::SafeFormat("{0}{1}{0}", {"x", true}), "xTruex");
    EXPECT_EQ(StringHelper::SafeFormat("{0}", {"{0}"}), "{0}") << "a value is not formatted again";
}

TEST_F(StringHelperTest, CompositeFormatting)
{
    // The null sits at index 3 and index 4 is out of range. Here a null prints as empty text,
    // unlike in TranslateSafeFormat, which leaves its placeholder standing.
    const FormatArg values[] = {FormatArg(7), FormatArg("ab"), FormatArg(-1234567), FormatArg(nullptr)};
    // D pads digits without counting the sign, so D9 turns -1234567 into a minus and nine digits.
    // A positive width aligns right and a negative one left. Doubled braces become single ones, so
    // {{{0}}} is a literal brace, the 7 and a closing brace. Unknown, out-of-range or unclosed
    // placeholders are copied through rather than failing, and a D format on text has no effect.
    const std::pair<const char*, const char*> cases[] = {
        {"{0}", "7"},
        {"{1}{0}", "ab7"},
        {"{0:D3}", "007"},
        {"{2:D9}", "-001234567"},
        {"{2:N0}", "-1,234,567"},
        {"{0,4}|{1,-4}|", "   7|ab  |"},
        {"{{0}} {{{0}}}", "{0} {7}"},
        {"{3}", ""},
        {"{4} {x} {0", "{4} {x} {0"},
        {"}", "}"},
        {"{1:D3}", "ab"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(StringHelper::Format(format, values), text) << format;

    // The number format without a digit count shows two decimals.
    const std::pair<const char*, const char*> numbers[] = {
        {"{0:N}", "1,234.00"}, {"{1:n}", "-1,234.00"}, {"{0:N1}", "1,234.0"}, {"{2:N}", "0.00"}, {"{3:N3}", "999.000"},
    };
    for (const auto& [format, text] : numbers)
        EXPECT_EQ(StringHelper::Format(format, {FormatArg(1234), FormatArg(-1234), FormatArg(0), FormatArg(999)}), text)
            << format;
}

TEST_F(StringHelperTest, LocalizedDates)
{
    // The month selects the term and the day and year fill {0} and {1}, so each month's text
    // decides their order.
    EXPECT_EQ(StringHelper::Localize(year(2024) / March / 5), "March 5, 2024");
    EXPECT_EQ(StringHelper::Localize(year(1999) / December / 31), "31 December 1999");
    // The table has no July term, so the missing key shows in brackets. An invalid month, as in
    // the next check, gives empty text instead.
    EXPECT_EQ(StringHelper::Localize(year(2024) / July / 1), ">FormattedDate_July<");
    EXPECT_EQ(StringHelper::Localize(year(2024) / month(13) / 1), "");
    ASSERT_EQ(StringHelper::months().size(), 12u);
    // The list holds term keys in calendar order, not translated month names.
    EXPECT_EQ(StringHelper::months().front(), "FormattedDate_January");
    EXPECT_EQ(StringHelper::months().back(), "FormattedDate_December");
}

// The sixteen digest bytes are written in decimal one after another, with no padding or separator:
// d4 1d 8c becomes 212, 29, 140 and so starts "21229140". The length therefore varies with the
// digest.
TEST(StringHelperTextTest, HashIsTheDecimalBytesOfTheMd5)
{
    // MD5("") = d41d8cd98f00b204e9800998ecf8427e, MD5("abc") = 900150983cd24fb0d6963f7d28e17f72.
    EXPECT_EQ(StringHelper::GetHash(""), "2122914021714301784233128915223624866126");
    EXPECT_EQ(StringHelper::GetHash("abc"), "14418015260210791762141506312540225127114");
    // The two UTF-8 bytes form one character and match a single '?', so replacement goes by
    // character and not by byte.
    EXPECT_EQ(StringHelper::GetHash("\xC3\xA9"), StringHelper::GetHash("?")) << "non-ASCII characters hash as '?'";
}

TEST(StringHelperTextTest, NumberStringsEmailsAndTags)
{
    // Groups of three are counted from the right, and a full leading group gets no space before
    // it: 123456 becomes "123 456".
    const std::pair<const char*, const char*> numbers[] = {
        {"1234567", "1 234 567"}, {"123456", "123 456"}, {"123", "123"}, {"1234", "1 234"}, {"", ""}, {"12", "12"},
    };
    for (const auto& [in, out] : numbers) EXPECT_EQ(StringHelper::ConvertToNumberString(in), out) << in;

    // The domain needs a dot and no label may begin with a hyphen. Upper case and a plus tag are
    // accepted, and so is one line break at the very end.
    const std::pair<const char*, bool> emails[] = {
        {"player@example.com", true},      {"First.Last+tag@Sub.Example.ORG", true},
        {"no-at-sign.example.com", false}, {"a@b", false},
        {"a@-b.com", false},               {"two@@example.com", false},
        {"trailing.@example.com", false},  {"player@example.com\n", true},
        {"", false},                       {"space @example.com", false},
    };
    for (const auto& [email, valid] : emails) EXPECT_EQ(StringHelper::IsValidEmail(email), valid) << email;

    EXPECT_TRUE(StringHelper::HasHTMLTag("a <b>bold</b>", "b"));
    // An opening tag is enough, and it may carry a value after its name.
    EXPECT_TRUE(StringHelper::HasHTMLTag("<color=#ff0000>red", "color"));
    EXPECT_FALSE(StringHelper::HasHTMLTag("<?xml?>", "b"));
    EXPECT_FALSE(StringHelper::HasHTMLTag("no tags", "b"));
    EXPECT_FALSE(StringHelper::HasHTMLTag("<b>", "(")) << "a tag name that is no pattern matches nothing";
}

TEST(StringHelperTextTest, CapitalizeAndGameTime)
{
    // The first character is raised as a whole UTF-8 sequence, so accented and Cyrillic letters
    // work; the rest of the word is untouched.
    const std::pair<const char*, const char*> words[] = {
        {"hello", "Hello"}, {"Hello", "Hello"}, {"", ""}, {"1st", "1st"}, {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
        {"\xD0\xBF\xD1\x80", "\xD0\x9F\xD1\x80"},
    };
    for (const auto& [in, out] : words) EXPECT_EQ(StringExtentions::Capitalize(in), out) << in;

    // Halves go to the even second: 62.5 shows 02 but 63.5 shows 04. Rounding never yields a
    // sixtieth second, so 59.6 stays at 00:59. Minutes run past an hour, as 3600 gives 60:00.
    const std::pair<float, const char*> times[] = {
        {65.f, "01:05"}, {59.6f, "00:59"}, {125.4f, "02:05"}, {3600.f, "60:00"}, {0.f, "00:00"},
        {62.5f, "01:02"}, {63.5f, "01:04"}, {599.f, "09:59"},
    };
    for (const auto& [t, text] : times) EXPECT_EQ(TimeFormatterHelper::GetFormattedGameTime(t), text) << t;
    EXPECT_EQ(TimeFormatterHelper::GetFormattedGameTime(65.f, "'"), "01'05");
}

TEST(LanguageHelperTest, CodesByEngineNumber)
{
    // IW and IN are the older ISO 639 codes for Hebrew and Indonesian, so replacing them with HE
    // or ID would change the result. Numbers past the end of the list, and negative ones, fall
    // back to EN.
    const std::pair<int, const char*> cases[] = {
        {0, "AF"}, {3, "BY"}, {6, "ZH"}, {10, "EN"}, {14, "FR"}, {17, "IW"}, {20, "IN"}, {31, "SH"}, {39, "VI"},
        {40, "EN"}, {41, "EN"}, {42, "EN"}, {-1, "EN"},
    };
    for (const auto& [number, code] : cases)
        EXPECT_EQ(LanguageHelper::Get2LetterISOCode(static_cast<SystemLanguage>(number)), code) << number;

    // The encoding after the dot is ignored. The region matters for Chinese, where a bare "zh"
    // stays the general language; the C locale and empty text give Unknown.
    const std::pair<const char*, SystemLanguage> locales[] = {
        {"fr_FR.UTF-8", SystemLanguage::French}, {"de", SystemLanguage::German},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese}, {"he_IL", SystemLanguage::Hebrew}, {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown}, {"", SystemLanguage::Unknown}, {"nb_NO", SystemLanguage::Norwegian},
    };
    for (const auto& [locale, language] : locales) EXPECT_EQ(LanguageHelper::FromLocaleName(locale), language) << locale;

    LanguageHelper::SetSystemLanguageOverride(SystemLanguage::Russian);
    EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(), "RU");
    // The override is static state and no fixture resets it here, so it has to be cleared before
    // later tests run.
    LanguageHelper::SetSystemLanguageOverride(std::nullopt);
}

} // namespace
