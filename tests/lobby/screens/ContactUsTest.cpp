// The support form in the lobby scene, pressed by name, and its request as the local test
// server's help desk receives it: subject, body and device fields as the help desk's ticket
// fields take them; a failed request keeps what the player typed; the developer access codes
// switch the developer menu instead of sending.

#include "tests/lobby/screens/SettingsScreensKit.h"

#include "engine/core/Application.h"
#include "engine/platform/DeviceInformation.h"
#include "ui/DebugMenu.h"
#include "lobby/logic/NetworkConnectionFactory.h"
#include "lobby/screens/ContactUsPopup.h"
#include "lobby/screens/ContactUsProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

using engine::PlayerPrefs;
using test::SettingsScreensTest;
using wnx::test::PumpUntil;
using wnx::test::Json;

// The trailing slash lets a control's bare name be appended, as in kForm + "SendButton".
const std::string kForm = "ContactUsPopup/Content/";

class ContactUsTest : public SettingsScreensTest {
protected:
    // Sets up the environment but does not open the scene. Each test calls Open() itself, so it
    // can still change a setting first, as the tests for a build without a help desk and for the
    // developer codes do.
    void SetUp() override
    {
        SettingsScreensTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the server is used below.
        if (IsSkipped() || HasFatalFailure()) return;
        ::setenv("WNX_BUILD_SETTINGS", (_dataDir / "no-build-settings.json").c_str(), 1);
        ::setenv(std::string(ContactUsProcessor::HelpDeskUrlSetting).c_str(), Server().Origin().c_str(), 1);
        ::setenv("LANG", "de_DE.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        // The version, the model and the system name set here, and the language from LANG, come
        // back as values in the ticket the first test expects.
        engine::Application::SetVersion("3.1.4");
        engine::platform::DeviceInformation::SetCurrent({"device-7", "Ann's phone", "Model X", "Linux 6.1"});
        // The tests count tickets from zero, for example one after a single send, so those of an
        // earlier test have to go.
        Server().Control("DELETE", "helpdesk");
    }
    // Environment variables belong to the whole process and would reach the tests that run after
    // this one. Unsetting one that was not set is no error, so the list also holds the two codes
    // that a single test sets.
    void TearDown() override
    {
        for (const char* name : {"WNX_BUILD_SETTINGS", "WNX_HELPDESK_URL", "LANG", "WNX_DEBUG_MENU_EMAIL_CODE",
                                 "WNX_DEBUG_MENU_MESSAGE_CODE"})
            ::unsetenv(name);
        SettingsScreensTest::TearDown();
    }

    // The form opened from the settings popup; the player is called Ann on the server.
    [[nodiscard]] ::testing::AssertionResult OpenForm(bool rename = true)
    {
        // Tests that do not look at the player's name pass false and save the round trip to the
        // server.
        if (rename) {
            auto renamed = _user->Rename("Ann");
            if (!Await(renamed)) return ::testing::AssertionFailure() << "the server did not rename the player";
        }
        // A failed step is returned as it is, so ASSERT_TRUE(OpenForm()) reports the message of
        // the press that went wrong.
        if (auto r = Press("LobbyScreen/LobbyCanvas/TopBar/SettingsButton"); !r) return r;
        if (auto r = Press(Path("SettingsPopup/Content/ContactButton")); !r) return r;
        if (TopPopup() != "ContactUsPopup") return ::testing::AssertionFailure() << "the top popup is " << TopPopup();
        return ::testing::AssertionSuccess();
    }
    // Asks the server anew on each call, so a test that looks at several parts of a ticket keeps
    // one copy.
    Json Tickets() { return Server().Control("GET", "helpdesk")["tickets"]; }
    int PlayerId() const { return _user->User.Id().Value(); }
    // For use while the form is open, since the control found is dereferenced at once.
    std::string FieldText(std::string_view control) const
    {
        return engine::UiTestDriver::Find(Path(kForm + std::string(control)))->GetComponent<engine::InputField>()->GetText();
    }
    // Keeps the recorded order and drops the events of other screens, so a test can compare the
    // whole list exactly, including that nothing extra was sent.
    std::vector<std::string> ContactEvents() const
    {
        std::vector<std::string> names;
        for (const std::string& name : EventNames())
            if (name.starts_with("contact_us_")) names.push_back(name);
        return names;
    }
};

TEST_F(ContactUsTest, TheRequestReachesTheHelpDeskWithTheSubjectBodyAndDeviceFields)
{
    Open();
    ASSERT_TRUE(OpenForm());
    EXPECT_EQ(Label(Path(kForm + "PlayerId")), std::to_string(PlayerId()));
    ASSERT_TRUE(Type(Path(kForm + "EmailField"), "ann@example.com"));
    ASSERT_TRUE(Type(Path(kForm + "MessageField"), "Hello"));
    EXPECT_TRUE(Shown(Path(kForm + "MailValid")));
    EXPECT_EQ(PlayerPrefs::GetString(ContactUsPopup::PreferenceSaveKeyMsg), "Hello") << "kept while unsent";
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    // The answer arrives while frames are pumped. The form was opened from the settings popup, so
    // that popup on top again means the form is gone.
    ASSERT_TRUE(PumpUntil([&] { return TopPopup() == "SettingsPopup"; })) << "the form closes once the help desk took it";

    const Json tickets = Tickets();
    // Has to stop the test on failure, because tickets[0] is read below.
    ASSERT_EQ(tickets.size(), 1u);
    const std::string id = std::to_string(PlayerId());
    // The inner lists of name and value pairs stand for JSON objects. The language is "de" because
    // SetUp sets LANG to de_DE.UTF-8 and unsets the LC_ variables. The subject joins name, id and
    // message: for id 42 it would be "Ann #42 Hello".
    const Json expected = {
        {"fields",
         {{"114095581214", id},
          {"114095574333", Logic::NetworkConnectionFactory::GetDeviceId()},
          {"114095574353", "3.1.4"},
          {"114095581234", "Linux"},
          {"114095574373", "Linux 6.1"},
          {"114095581254", "Model X"},
          {"114095581274", "de"}}},
        {"subject", "Ann #" + id + " Hello"},
        {"comment", {{"body", "Hello"}}},
        {"requester", {{"name", "Ann"}, {"email", "ann@example.com"}}},
    };
    EXPECT_EQ(tickets[0]["request"], expected);
    // Members in the order the help desk documents them.
    const std::string body = tickets[0]["body"];
    // Looks at the raw text, since the order of members is not what the comparison above is about.
    // For id 42 the text has to start with
    // {"request":{"fields":{"114095581214":"42","114095574333": and so also shows that the id
    // travels as a string, not as a number.
    EXPECT_TRUE(body.starts_with(R"({"request":{"fields":{"114095581214":")" + id + R"(","114095574333":)")) << body;
    EXPECT_LT(body.find(R"("subject")"), body.find(R"("comment")"));
    // A name that is missing gives npos, the largest value: without "comment" the line above would
    // still pass, but this one fails.
    EXPECT_LT(body.find(R"("comment")"), body.find(R"("requester")"));
    // The saved texts are a draft for an unsent message, so an accepted request has to remove
    // both.
    EXPECT_FALSE(PlayerPrefs::HasKey(ContactUsPopup::PreferenceSaveKeyEmail));
    EXPECT_FALSE(PlayerPrefs::HasKey(ContactUsPopup::PreferenceSaveKeyMsg));
    // A form that closes itself after a send reports no contact_us_closed; that event appears when
    // the player closes it, as in the next test.
    EXPECT_EQ(ContactEvents(), (std::vector<std::string>{"contact_us_open", "contact_us_send"}));
}

TEST_F(ContactUsTest, AFailedRequestKeepsTheTypedTextsAndTellsThePlayer)
{
    Open();
    ASSERT_TRUE(OpenForm());
    // Holds for one request: the second send below succeeds without the server being told anything
    // new.
    Server().Control("POST", "helpdesk", {{"status", 503}});
    ASSERT_TRUE(Type(Path(kForm + "EmailField"), "ann@example.com"));
    ASSERT_TRUE(Type(Path(kForm + "MessageField"), "The wheel froze"));
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    ASSERT_TRUE(PumpUntil([&] { return !_shown.empty(); })) << "the player is told";
    EXPECT_EQ(_shown.back(), "Your message could not be sent");
    // Lets any popup change that is under way finish first, so that finding the form still on top
    // means it really stayed.
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(TopPopup(), "ContactUsPopup");
    EXPECT_EQ(FieldText("EmailField"), "ann@example.com");
    EXPECT_EQ(FieldText("MessageField"), "The wheel froze");
    EXPECT_EQ(PlayerPrefs::GetString(ContactUsPopup::PreferenceSaveKeyMsg), "The wheel froze");
    EXPECT_TRUE(Tickets().empty());

    // The form can be closed and opened again with the texts; the next send goes through.
    ASSERT_TRUE(Press(Path(kForm + "CloseButton")));
    EXPECT_EQ(TopPopup(), "SettingsPopup");
    ASSERT_TRUE(Press(Path("SettingsPopup/Content/ContactButton")));
    EXPECT_EQ(FieldText("MessageField"), "The wheel froze");
    // Nothing is typed after reopening, so the restored address alone must have made the button
    // usable.
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    ASSERT_TRUE(PumpUntil([&] { return TopPopup() == "SettingsPopup"; }));
    EXPECT_EQ(Tickets().size(), 1u);
    // contact_us_send counts attempts, not successes: two of them stand against the single ticket.
    EXPECT_EQ(ContactEvents(), (std::vector<std::string>{"contact_us_open", "contact_us_send", "contact_us_closed",
                                                         "contact_us_open", "contact_us_send"}));
}

TEST_F(ContactUsTest, NothingClosesTheFormWhileTheRequestRuns)
{
    Open();
    ASSERT_TRUE(OpenForm());
    // The delay keeps the request running while the test tries to close the form in two ways, by
    // its own button and by the back button.
    Server().Control("POST", "helpdesk", {{"mode", "delay"}, {"ms", 400}});
    ASSERT_TRUE(Type(Path(kForm + "EmailField"), "ann@example.com"));
    ASSERT_TRUE(Type(Path(kForm + "MessageField"), "Hello"));
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    auto* form = _container->GetService<ContactUsPopup>();
    ASSERT_NE(form, nullptr);
    // Without a running request the close button would be free to work, and the checks below would
    // prove nothing.
    ASSERT_TRUE(form->IsSendInProgress());
    ASSERT_TRUE(Press(Path(kForm + "CloseButton")));
    Manager()->Back({}, UIManager::BackButtonCloseSource);
    ASSERT_TRUE(UntilIdle());
    // UntilIdle has to return within the 400 ms delay for this to be seen while the request still
    // runs.
    EXPECT_EQ(TopPopup(), "ContactUsPopup");
    // Once accepted, the form closes itself and only itself.
    ASSERT_TRUE(PumpUntil([&] { return !form->IsSendInProgress(); }));
    ASSERT_TRUE(UntilIdle());
    // A close remembered from the two refused attempts would show here, as the settings popup
    // would then be gone too.
    EXPECT_EQ(TopPopup(), "SettingsPopup");
    EXPECT_EQ(Tickets().size(), 1u);
}

// SetUp has already pointed the setting at the test server, so it is taken away again before the
// scene opens. The player is still told of the failure, and the typed address stays saved.
TEST_F(ContactUsTest, ABuildWithoutAHelpDeskSendsNothingAndKeepsTheTexts)
{
    ::unsetenv("WNX_HELPDESK_URL");
    Open();
    ASSERT_TRUE(OpenForm(false));
    ASSERT_TRUE(Type(Path(kForm + "EmailField"), "ann@example.com"));
    ASSERT_TRUE(Type(Path(kForm + "MessageField"), "Hi"));
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    ASSERT_TRUE(PumpUntil([&] { return !_shown.empty(); }));
    EXPECT_EQ(TopPopup(), "ContactUsPopup");
    EXPECT_EQ(PlayerPrefs::GetString(ContactUsPopup::PreferenceSaveKeyEmail), "ann@example.com");
}

TEST_F(ContactUsTest, TheIndicatorsAndTheSendButtonFollowTheAddress)
{
    Open();
    ASSERT_TRUE(OpenForm(false));
    struct Case {
        const char* email;
        bool valid, invalid, send;
    };
    // An empty address is neither valid nor invalid and shows neither indicator, but it still
    // blocks sending. The invalid ones lack a domain, lack a dot in the domain or contain a space.
    const Case cases[] = {
        {"", false, false, false},
        {"ann@", false, true, false},
        {"ann@example", false, true, false},
        {"ann@exa mple.com", false, true, false},
        {"Ann.Lee+x@Example.co.uk", true, false, true},
    };
    // The cases share one form, each replacing the text of the one before. The valid address has
    // to stay last, because the press after the loop needs the send button shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        ASSERT_TRUE(Type(Path(kForm + "EmailField"), c.email));
        EXPECT_EQ(Shown(Path(kForm + "MailValid")), c.valid);
        EXPECT_EQ(Shown(Path(kForm + "MailInvalid")), c.invalid);
        EXPECT_EQ(Shown(Path(kForm + "SendButton")), c.send);
        EXPECT_EQ(Shown(Path(kForm + "SendInactive")), !c.send);
    }
    // A valid address without a message: the button is there but sends nothing.
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    // That nothing happens cannot be waited for, so a fixed time is given in which a wrongly sent
    // request could arrive.
    wnx::test::PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(Tickets().empty());
    EXPECT_EQ(TopPopup(), "ContactUsPopup");
}

TEST_F(ContactUsTest, TheDeveloperCodesToggleTheDeveloperMenuAndSendNothing)
{
    ::setenv("WNX_DEBUG_MENU_EMAIL_CODE", "Ab3dEf7hJk", 1);
    ::setenv("WNX_DEBUG_MENU_MESSAGE_CODE", "Qr#5st!Uv9", 1);
    Open();
    ASSERT_TRUE(OpenForm(false));
    MinigameCommons::DebugMenu* menu = MinigameCommons::DebugMenu::instance();
    // The codes toggle the menu, so it has to be off here for the later check to mean that they
    // switched it on.
    ASSERT_FALSE(menu->IsBuildMenuAvailable);
    ASSERT_TRUE(Type(Path(kForm + "EmailField"), "Ab3dEf7hJk"));
    EXPECT_TRUE(Shown(Path(kForm + "MailInvalid")));
    EXPECT_FALSE(Shown(Path(kForm + "SendButton")));
    // The message code counts with the player's own id directly behind it; the email code has
    // nothing added.
    ASSERT_TRUE(Type(Path(kForm + "MessageField"), "Qr#5st!Uv9" + std::to_string(PlayerId())));
    EXPECT_TRUE(Shown(Path(kForm + "SendButton"))) << "the codes make the button usable";
    ASSERT_TRUE(Press(Path(kForm + "SendButton")));
    // Checked without pumping: the press itself switches the menu, with no request to wait for.
    EXPECT_TRUE(menu->IsBuildMenuAvailable);
    EXPECT_EQ(FieldText("EmailField"), "");
    EXPECT_EQ(FieldText("MessageField"), "");
    // The codes are removed from the saved draft as well as from the fields, so they do not come
    // back with the next form.
    EXPECT_FALSE(PlayerPrefs::HasKey(ContactUsPopup::PreferenceSaveKeyEmail));
    EXPECT_FALSE(PlayerPrefs::HasKey(ContactUsPopup::PreferenceSaveKeyMsg));
    EXPECT_FALSE(Shown(Path(kForm + "SendButton")));
    EXPECT_EQ(TopPopup(), "ContactUsPopup");
    wnx::test::PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(Tickets().empty());

    // Another player's id is no code: an ordinary (invalid) address.
    ASSERT_TRUE(Type(Path(kForm + "EmailField"), "Ab3dEf7hJk"));
    ASSERT_TRUE(Type(Path(kForm + "MessageField"), "Qr#5st!Uv9" + std::to_string(PlayerId() + 1)));
    EXPECT_FALSE(Shown(Path(kForm + "SendButton")));
}

// Subject and RequestBody are called on the class with all their input as arguments, so no
// fixture, scene or server is needed.
TEST(ContactUsProcessorTest, TheSubjectCarriesTheFirstTwentyCharactersOfTheMessage)
{
    struct Case {
        const char* name;
        const char* message;
        const char* subject;
    };
    const Case cases[] = {
        {"Ann", "Hello", "Ann #42 Hello"},
        {"Ann", "12345678901234567890", "Ann #42 12345678901234567890"},
        {"Ann", "123456789012345678901", "Ann #42 12345678901234567890..."},
        {"", "Hi", "Player #42 Hi"},
        // Characters, not bytes: a cut never splits one.
        {"Zo\u00eb", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         "Zo\u00eb #42 \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9..."},
    };
    for (const Case& c : cases) EXPECT_EQ(ContactUsProcessor::Subject(c.name, 42, c.message), c.subject) << c.message;

    // In the subject the id follows any name, but here it is part of the replacement alone: an
    // empty name gives "Player #42", while "Ann" stays "Ann".
    const Json body = Json::parse(ContactUsProcessor::RequestBody("a@b.co", "", "Hi", 42, "d"));
    EXPECT_EQ(body["request"]["requester"]["name"], "Player #42") << "only an empty name is replaced";
    const Json named = Json::parse(ContactUsProcessor::RequestBody("a@b.co", "Ann", "Hi", 42, "d"));
    EXPECT_EQ(named["request"]["requester"]["name"], "Ann") << "the requester is the nickname itself";
}

TEST(ContactUsProcessorTest, OnlyAnHttpAddressOfTheBuildIsARequestAddress)
{
    ::setenv("WNX_BUILD_SETTINGS", "/nonexistent/build-settings.json", 1);
    struct Case {
        const char* setting;
        const char* url;
    };
    // An empty result means there is no address to send to. A slash at the end of the setting is
    // not doubled, and a setting without one gets it before "api".
    const Case cases[] = {
        {nullptr, ""},
        {"support.example.com", ""},
        {"file:///etc/passwd", ""},
        {"https://support.example.com/", "https://support.example.com/api/v2/requests"},
        {"http://127.0.0.1:9", "http://127.0.0.1:9/api/v2/requests"},
    };
    for (const Case& c : cases) {
        // nullptr stands for a variable that is not set, which differs from one set to an empty
        // text and needs unsetenv.
        if (c.setting) ::setenv("WNX_HELPDESK_URL", c.setting, 1);
        else ::unsetenv("WNX_HELPDESK_URL");
        EXPECT_EQ(ContactUsProcessor::RequestUrl(), c.url) << (c.setting ? c.setting : "none");
    }
    ::unsetenv("WNX_HELPDESK_URL");
    ::unsetenv("WNX_BUILD_SETTINGS");
}

} // namespace
} // namespace Lobby::Screens
