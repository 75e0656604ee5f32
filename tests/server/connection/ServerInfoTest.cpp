/*
 * Checks how the text of an endpoint file becomes a ServerInfo, how a server-disabled notice
 * derives its kind, text and hash, and how ServerResolver builds the file's address and fetches
 * it. The first tests work on literal text and in-memory dictionaries, while those on the
 * ServerResolverTest fixture talk to a local test server and compare its request log with the
 * answer. The resolver's settings are shared state reached through CurrentSettings(), so tests
 * that change them hold a ResolverSettings that puts them back. Server behaviour is set up through
 * Control calls before the request they are meant to affect.
 */
#include "server/connection/ServerInfo.h"
#include "server/connection/ServerResolver.h"

#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <map>

namespace Lobby::Server {
namespace {

using wnx::test::Json;

// The returned function owns the map, so it stays usable after the caller's temporary is gone. The
// std::less<> comparator lets find take the string_view key without building a string. An unknown
// key gives nullopt rather than an empty text, so a missing term can be told from a blank one.
TranslateFunction Dictionary(std::map<std::string, std::string, std::less<>> terms)
{
    return [terms = std::move(terms)](std::string_view key) -> std::optional<std::string> {
        const auto found = terms.find(key);
        if (found == terms.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(StableTextHash, KeepsItsCheckValues)
{
    // Fixed numbers pin the algorithm itself: a changed hash that is still consistent within one
    // run could pass the comparisons below but not these two. Empty text has a hash of its own,
    // not zero.
    EXPECT_EQ(StableTextHash(""), 371857150);
    EXPECT_EQ(StableTextHash("abc"), 1099313834);
    // Code units alternate between two accumulators, so order matters.
    EXPECT_NE(StableTextHash("ab"), StableTextHash("ba"));
    // Hashed as UTF-16: a character outside the basic plane is two units, and a malformed
    // byte counts as U+FFFD.
    EXPECT_NE(StableTextHash("\xF0\x9F\x8E\xB2"), StableTextHash("\xEF\xBF\xBD"));
    // EF BF BD is U+FFFD written in UTF-8, so the lone FF and that character both come down to the
    // same single unit.
    EXPECT_EQ(StableTextHash("\xFF"), StableTextHash("\xEF\xBF\xBD"));
}

TEST(ServerInfoRead, MatchesMembersWithoutRegardToCaseAndIgnoresTheRest)
{
    // The second argument is the prefix of the ad members. With "Zone", ZoneCallbackUrl and
    // ZoneAndroidKey fill the AdNetwork fields, and AdNetworkAndroidKey counts as one more unknown
    // member.
    const std::optional<ServerInfo> info = ServerInfo::Read(R"({
        "sessionsurl": "https://h/sessions", "APIURL": "https://h/api", "WebSocketUrl": "wss://h/socket",
        "LocalizationURL": "https://h/l.csv", "TermsAndConditionsUrl": null, "Unknown": [1, 2],
        "ZoneCallbackUrl": "https://h/ads", "ZoneAndroidKey": "android", "zoneiOSkey": "ios",
        "AdNetworkAndroidKey": "not ours",
        "ServerDisabled": {"MessageType": "maintenance", "ButtonLocKey": "Button_Update", "Button_AndroidUrl": "market://x"},
        "ScheduleOverride": {"UseOverride": true, "GameOverrides": ["{\"id\": 1}", "{\"id\": 2}"]}
    })", "Zone");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->SessionsUrl, "https://h/sessions");
    EXPECT_EQ(info->ApiUrl, "https://h/api");
    EXPECT_EQ(info->WebSocketUrl, "wss://h/socket");
    EXPECT_EQ(info->LocalizationURL, "https://h/l.csv");
    // A null member leaves the text empty and does not fail the read, unlike a member of a wrong
    // type.
    EXPECT_EQ(info->TermsAndConditionsUrl, "");
    EXPECT_EQ(info->AdNetworkCallbackUrl, "https://h/ads");
    // Both platform keys were read; the accessor answers the Android one here.
    EXPECT_EQ(info->AdNetworkKey(), "android");
    EXPECT_EQ(info->AdNetworkIosKey, "ios");
    ASSERT_TRUE(info->ServerDisabled);
    EXPECT_EQ(info->ServerDisabled->MessageType, "maintenance");
    EXPECT_EQ(info->ServerDisabled->GetButtonUrl(), "market://x");
    ASSERT_TRUE(info->ScheduleOverride);
    EXPECT_TRUE(info->ScheduleOverride->UseOverride);
    // Each override stays the JSON text it was sent as; reading the file does not parse the nested
    // objects.
    EXPECT_EQ(info->ScheduleOverride->GameOverrides, (std::vector<std::string>{"{\"id\": 1}", "{\"id\": 2}"}));

    // Absent sections stay empty optionals instead of default objects, so their presence alone
    // carries meaning.
    const std::optional<ServerInfo> bare = ServerInfo::Read(R"({"ApiUrl": "a"})", "AdNetwork");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->ServerDisabled);
    EXPECT_FALSE(bare->ScheduleOverride);
}

TEST(ServerInfoRead, AnswersNoneForTextThatIsNoEndpointFile)
{
    // The texts fail at different depths: not an object, cut off, a member of the wrong type, and
    // a number in a list of strings. One bad member voids the whole read instead of leaving that
    // field at its default.
    for (const char* text : {"", "[]", "\"ApiUrl\"", "{\"ApiUrl\": \"a\"", "{\"ApiUrl\": {}}", "{\"ApiUrl\": true}",
                             "{\"ServerDisabled\": \"closed\"}", "{\"ScheduleOverride\": {\"GameOverrides\": [1.5]}}",
                             "<html><body>404</body></html>"}) {
        EXPECT_FALSE(ServerInfo::Read(text, "AdNetwork")) << text;
    }
}

TEST(ServerDisabledReason, InitDerivesKindTextAndHash)
{
    const TranslateFunction translate = Dictionary({{"ServerMessage_Maintenance", "Back soon"},
                                                    {"ServerMessage_Update", "Please update"},
                                                    {"ServerMessage_Invalid", "Something is wrong"}});
    struct Case {
        const char* messageType;
        ServerDisabledReason::MESSAGE_TYPE type;
        const char* text;
    };
    using Type = ServerDisabledReason::MESSAGE_TYPE;
    // Names match without regard to case, and digits are taken as the kind's number: "1" is
    // Update, "2" Maintenance, "3" Notification. Other numbers, unknown words and empty text end
    // as Invalid, which has a message of its own.
    const Case cases[] = {
        {"maintenance", Type::Maintenance, "Back soon"}, {"UPDATE", Type::Update, "Please update"},
        {"2", Type::Maintenance, "Back soon"},           {"closed", Type::Invalid, "Something is wrong"},
        {"7", Type::Invalid, "Something is wrong"},      {"", Type::Invalid, "Something is wrong"},
        {"0", Type::Invalid, "Something is wrong"},      {"1", Type::Update, "Please update"},
        {"3", Type::Notification, "ServerMessage_Notification"}, {"4", Type::Invalid, "Something is wrong"},
        {"-1", Type::Invalid, "Something is wrong"},
        // No term for notifications here: the key stands in for the text.
        {"Notification", Type::Notification, "ServerMessage_Notification"},
    };
    for (const Case& c : cases) {
        ServerDisabledReason reason;
        reason.MessageType = c.messageType;
        reason.Init(translate);
        EXPECT_EQ(reason.messageType, c.type) << c.messageType;
        EXPECT_EQ(reason.translatedMessage, c.text) << c.messageType;
        // The hash is taken over the text after translation, not over the key or the message type,
        // so it follows a change of wording.
        EXPECT_EQ(reason.messageHash, StableTextHash(c.text)) << c.messageType;
    }
}

TEST(ServerDisabledReason, ButtonTextFallsBackToQuit)
{
    const TranslateFunction translate =
        Dictionary({{"Button_Update", "Update now"}, {"Button_Quit", "Quit"}, {"Button_Self", "Button_Self"}});
    struct Case {
        const char* key;
        const char* text;
    };
    // A term that translates to its own key, as Button_Self does, counts as missing. It takes the
    // same path to the Button_Quit text as an unknown or empty key.
    for (const Case& c : {Case{"Button_Update", "Update now"}, Case{"Button_Self", "Quit"}, Case{"Button_Missing", "Quit"},
                          Case{"", "Quit"}}) {
        ServerDisabledReason reason;
        reason.ButtonLocKey = c.key;
        EXPECT_EQ(reason.GetButtonText(translate), c.text) << c.key;
    }
}

// Copies the shared settings when built and writes them back when destroyed, which also happens
// when an ASSERT leaves the test early. It has to be created before the first change, or it saves
// the changed values.
class ResolverSettings {
public:
    ResolverSettings() : _saved(ServerResolver::CurrentSettings()) {}
    ~ResolverSettings() { ServerResolver::CurrentSettings() = _saved; }

private:
    ServerResolver::Settings _saved;
};

TEST(ServerResolver, BuildsTheVersionAddressAndItsMajorFallback)
{
    ResolverSettings restore;
    // The trailing slash is deliberate input: the expected addresses have a single slash after the
    // host. The server fixture's Origin() is also joined with a path starting with a slash.
    ServerResolver::CurrentSettings().FileHostUrl = "https://files.example/";
    struct Case {
        const char* version;
        bool fallback;
        const char* url;
    };
    // Without fallback the version goes into the path unchanged. With it, 1.2.7 becomes 1.2.0, the
    // file shared by its patch releases, and "1." is too short to build from and gives an empty
    // address.
    const Case cases[] = {
        {"1.2.7", false, "https://files.example/version/prod-1.2.7/version_v2.json"},
        {"1.2.7", true, "https://files.example/version/prod-1.2.0/version_v2.json"},
        {"10.4.1", true, "https://files.example/version/prod-10..0/version_v2.json"},
        {"1.", true, ""},
    };
    for (const Case& c : cases) {
        ServerResolver::CurrentSettings().ApplicationVersion = c.version;
        EXPECT_EQ(ServerResolver::FetchCorrectUrlVersion("prod", c.fallback), c.url) << c.version;
    }
    // Nothing is pumped and no server runs here, so the prefix has to be available without a
    // network round trip.
    EXPECT_EQ(ServerResolver::ResolveServerPrefix().Result(), "prod");

    ServerResolver::CurrentSettings().DeveloperDomain = "dev.example";
    ServerInfo info;
    info.ApiUrl = "https://prod/api";
    // Works in place and replaces the address already set: prefix "qa" and domain "dev.example"
    // join to qa.dev.example, with https for the three web addresses and wss for the socket.
    ServerResolver::ResolveServerInfoDebug("qa", info);
    EXPECT_EQ(info.ApiUrl, "https://qa.dev.example/api");
    EXPECT_EQ(info.SessionsUrl, "https://qa.dev.example/sessions");
    EXPECT_EQ(info.AdNetworkCallbackUrl, "https://qa.dev.example/ads");
    EXPECT_EQ(info.WebSocketUrl, "wss://qa.dev.example/socket");
}

class ServerResolverTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ServerResolver::CurrentSettings().FileHostUrl = Server().Origin();
        ServerResolver::CurrentSettings().ApplicationVersion = "1.2.7";
    }

    // Pumps until the request ends, as its completion depends on the loop running. A timeout is
    // recorded as a failure but does not stop the test, so the success check guards Result(). A
    // failed task and an answer of none therefore look the same to callers.
    static std::optional<ServerInfo> Resolve(bool fallback)
    {
        engine::Task<std::optional<ServerInfo>> task = ServerResolver::ResolveServerInfo(fallback);
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return task.IsCompleted(); }));
        return task.IsCompletedSuccessfully() ? task.Result() : std::nullopt;
    }

    // As a member it is built before SetUp runs, so it saves the settings from before the fixture
    // changes them.
    ResolverSettings _restore;
};

TEST_F(ServerResolverTest, ReadsTheEndpointFileOfTheVersion)
{
    const std::optional<ServerInfo> info = Resolve(false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ApiUrl, Server().Origin() + "/api");
    EXPECT_EQ(info->WebSocketUrl, Server().SocketBase());
    EXPECT_EQ(info->AdNetworkKey(), "local-android-key");
    EXPECT_FALSE(info->ServerDisabled);
    // The section is present but switched off, so having a ScheduleOverride does not by itself
    // mean that it applies.
    ASSERT_TRUE(info->ScheduleOverride);
    EXPECT_FALSE(info->ScheduleOverride->UseOverride);
    const Json files = Server().Log("files");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["path"], "/version/prod-1.2.7/version_v2.json");
}

TEST_F(ServerResolverTest, FallsBackToTheMajorVersionFileAndAnswersNoneWithoutAFile)
{
    // Limits the served files to 1.2.0, so the request for 1.2.7 gets a 404, and merges a
    // ServerDisabled section into the file that remains.
    Server().Control("POST", "endpoint-file",
                     {{"versions", {"1.2.0"}}, {"patch", {{"ServerDisabled", {{"MessageType", "maintenance"}}}}}});
    // The resolver does not move on to the fallback by itself; the caller asks again with true.
    // The two log entries checked below are these two calls in order.
    EXPECT_FALSE(Resolve(false));
    const std::optional<ServerInfo> major = Resolve(true);
    ASSERT_TRUE(major);
    ASSERT_TRUE(major->ServerDisabled);
    // Init writes the derived fields into the reason, so it needs a copy of the const answer.
    ServerDisabledReason reason = *major->ServerDisabled;
    reason.Init(Dictionary({}));
    EXPECT_EQ(reason.messageType, ServerDisabledReason::MESSAGE_TYPE::Maintenance);
    EXPECT_EQ(reason.translatedMessage, "ServerMessage_Maintenance");

    const Json files = Server().Log("files");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["status"], 404);
    EXPECT_EQ(files[1]["path"], "/version/prod-1.2.0/version_v2.json");

    Server().Control("POST", "endpoint-file", {{"mode", "none"}});
    EXPECT_FALSE(Resolve(false));
    EXPECT_FALSE(Resolve(true));
}

TEST_F(ServerResolverTest, AnswersNoneForUnusableReplies)
{
    const std::string origin = Server().Origin();
    struct Case {
        const char* what;
        Json content;
        int status;
        bool usable;
    };
    // What decides is the content, not the status: a readable file with non-empty API and sessions
    // addresses is accepted even under 500. The addresses themselves are not checked for form, as
    // "a" and "s" are enough.
    const Case cases[] = {
        {"an HTML page with 404", "<html><body><h1>404 Not Found</h1></body></html>", 404, false},
        {"an empty sessions address", {{"ApiUrl", origin + "/api"}, {"SessionsUrl", ""}}, 200, false},
        {"no API address", {{"SessionsUrl", origin + "/sessions"}}, 200, false},
        {"a lower-case API member", {{"apiurl", origin + "/api"}, {"SessionsUrl", origin + "/sessions"}}, 200, true},
        {"a usable file under an error status", {{"ApiUrl", "a"}, {"SessionsUrl", "s"}}, 500, true},
    };
    for (const Case& c : cases) {
        Server().Control("POST", "endpoint-file", {{"mode", "custom"}, {"content", c.content}, {"status", c.status}});
        const std::optional<ServerInfo> info = Resolve(false);
        EXPECT_EQ(info.has_value(), c.usable) << c.what;
    }
    // Drops the custom reply left by the last case; the final request below relies on the ordinary
    // file being served again.
    Server().Control("DELETE", "faults");
    // Each fault hits one request, so it is set again before each failing call, and the third call
    // succeeds.
    Server().Control("POST", "fail", {{"target", "endpoint"}, {"mode", "malformedJson"}});
    EXPECT_FALSE(Resolve(false)) << "malformed JSON";
    Server().Control("POST", "fail", {{"target", "endpoint"}, {"mode", "truncated"}});
    EXPECT_FALSE(Resolve(false)) << "a cut reply";
    EXPECT_TRUE(Resolve(false)) << "the faults were used up";
}

TEST_F(ServerResolverTest, RefusesPlainHttpToHostsThatAreNotLoopback)
{
    // Replaces the test server's address from SetUp, with which the other tests do get an answer,
    // by a host outside the machine.
    ServerResolver::CurrentSettings().FileHostUrl = "http://files.example";
    EXPECT_FALSE(Resolve(false));
    EXPECT_TRUE(Server().Log("files").empty());
}

} // namespace
} // namespace Lobby::Server
