#include "server/connection/HttpTransport.h"
#include "server/connection/SharedHttpClient.h"
#include "server/model/JsonWriter.h"
#include "server/model/RecordsRoot.h"
#include "server/model/RootQueryBuilders.h"

#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

namespace Lobby::Server {
namespace {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;
using RequestType = HttpTransport::RequestType;

// The client's own codes share their fields with HTTP statuses and the server's codes, and
// callers compare against these values: naming them must not move them.
static_assert(HttpTransport::Codes::NoError == -1);
static_assert(HttpTransport::Codes::NoStatus == 0);
// This value equals the HTTP status of a good reply, so a caller has to look at the Error flag
// before the code means anything.
static_assert(HttpTransport::Codes::Exception == 200);
static_assert(HttpTransport::Codes::TimedOut == 408);

// The two kinds differ by one blank: a query has none after the colon, a mutation has one. Both
// forms are compared as exact text, so a general JSON writer could not replace the builder
// unnoticed.
TEST(HttpTransportBody, IsExactlyTheQueryOrMutationObject)
{
    EXPECT_EQ(HttpTransport::BuildBody(RequestType::Query, "{currentTime}"), R"({ "query" :"query {currentTime}"})");
    EXPECT_EQ(HttpTransport::BuildBody(RequestType::Mutation, "{a}"), R"({ "query" : "mutation {a}"})");
    const std::string query = HttpTransport::BuildBody(RequestType::Query, "");
    // The prefix is spelled in bytes: brace, blank, quote, the five letters, quote, blank and
    // colon make 11, so index 11 is the quote that opens the text. For a mutation the extra blank
    // moves it to 12.
    EXPECT_EQ(query.substr(0, 11), std::string("\x7B\x20\x22query\x22\x20\x3A"));
    EXPECT_EQ(query[11], '"') << "no blank after the colon of a query";
    const std::string mutation = HttpTransport::BuildBody(RequestType::Mutation, "");
    EXPECT_EQ(mutation.substr(0, 12), std::string("\x7B\x20\x22query\x22\x20\x3A\x20"));
    EXPECT_EQ(mutation[12], '"') << "exactly one blank after the colon of a mutation";
}

TEST(HttpTransportBody, EscapesLikeJsonAndKeepsTheBodyValidUtf8)
{
    struct Case {
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nbreak\ttab\r\b\f", R"("line\nbreak\ttab\r\b\f")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x1f", R"("\u001f")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2 / <>", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2 / <>\""},
        {"bad \xFF byte \xC3", "\"bad \xEF\xBF\xBD byte \xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // an encoded surrogate is no UTF-8
    };
    for (const Case& c : cases) {
        std::string out;
        HttpTransport::AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.literal);
        // Without exceptions the parser returns a discarded value for bad input, so a failure is
        // reported here and the remaining cases still run.
        EXPECT_FALSE(Json::parse(out, nullptr, false).is_discarded()) << "a valid JSON text in valid UTF-8";
    }
}

TEST(HttpTransportReading, SkipsMembersThatCannotBeConvertedAndReadsTheRest)
{
    // Three members have the wrong kind: the user's id is text, the email is a number and the
    // second id in the list is an array. Their neighbours are good and must survive, also inside
    // the list.
    const HttpTransport::Response response{
        R"({"data": {"user": {"id": "not a number", "nickname": "Ann", "email": 5,
                               "authSystems": [{"id": 1, "type": "a"}, {"id": [], "type": "b"}]}}})",
        200};
    ReplyReader<Model::User> reader;
    reader.Read(&response, false, "user");
    const auto result = reader.Take();
    EXPECT_FALSE(result.Error);
    ASSERT_TRUE(result.Value);
    EXPECT_EQ(result.Value->Id, 0) << "kept its default";
    EXPECT_EQ(result.Value->Nickname, "Ann");
    EXPECT_FALSE(result.Value->Email);
    ASSERT_TRUE(result.Value->AuthSystems());
    ASSERT_EQ(result.Value->AuthSystems()->size(), 2u);
    EXPECT_EQ((*result.Value->AuthSystems())[1].Id, 0);
    EXPECT_EQ((*result.Value->AuthSystems())[1].Type, "b");

    // A value wrong as a whole is no record at all.
    const HttpTransport::Response wrong{R"({"data": {"user": "Ann"}})", 200};
    ReplyReader<Model::User> whole;
    whole.Read(&wrong, false, "user");
    EXPECT_TRUE(whole.Summary().Error);
    EXPECT_EQ(whole.Summary().ErrorCode, 200);

    // What comes before a reply: an exception (200), a cancellation (0), no text (its status).
    ReplyReader<Model::User> early;
    // One reader takes three outcomes in a row, and each Read replaces the summary of the one
    // before.
    early.Read(nullptr, false, "user");
    EXPECT_EQ(early.Summary().ErrorCode, 200);
    // The response passed here is a good one, yet the cancelled flag wins and the code is 0.
    early.Read(&response, true, "user");
    EXPECT_EQ(early.Summary().ErrorCode, 0);
    const HttpTransport::Response none{std::nullopt, 504};
    early.Read(&none, false, "user");
    EXPECT_TRUE(early.Summary().Error);
    EXPECT_EQ(early.Summary().ErrorCode, 504);
}

// A reply as the HTTP client leaves it, with room past its end, is read the quick way when it is
// plain; any reply reads the same either way.
TEST(HttpTransportReading, QuickAndTreeReadsAgree)
{
    const auto read = [](const std::string& text, bool room) {
        HttpTransport::Response response{text, 200};
        if (room) response.Data->reserve(text.size() + 64);
        ReplyReader<Model::User> reader;
        reader.Read(&response, false, "user");
        const auto result = reader.Take();
        std::string out = result.Error ? "error " : "ok ";
        out += std::to_string(result.ErrorCode) + " ";
        out += result.Errors ? std::to_string(result.Errors->size()) + " errors " : "";
        out += result.Value ? Model::WriteJson(*result.Value).dump() : "none";
        return out;
    };
    const char* replies[] = {
        R"({"data":{"user":{"id":5,"nickname":"Ann","email":null,"online":true,"timezoneOffset":1.5,)"
        R"("insertedAt":"2026-01-02T03:04:05Z","authSystems":[{"id":1,"type":"a"}],"balance":{"ticket":3}}}})",
        R"({"data":{"user":null}})",
        R"({"data":{"user":{"id":"not a number","nickname":"Ann"}}})",
        R"({"errors":[{"message":"denied"}],"data":{"user":{"id":5}}})",
        R"({"data":{"other":{}}})",
        R"({"data":{"user":{"id":5,}}})",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(read(reply, true), read(reply, false));
    }
}

class HttpTransportTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp, so it has
        // to be asked for here. Going on would log in to a server that may not be running.
        if (IsSkipped() || HasFatalFailure())
            return;
        _key = Server().Login("transport-device");
        // The reset comes after the login, so that the login's own request is not in the log when
        // a test expects exactly one entry. The key stays usable after it.
        Server().Control("POST", "reset", {});
    }

    // The headers are fixed when the transport is built, so a test that needs a request without
    // the key asks for a second transport.
    std::unique_ptr<HttpTransport> Transport(bool withKey = true) const
    {
        std::vector<engine::net::HttpHeader> headers{{"Content-Type", "application/json; charset=utf-8"}};
        if (withKey)
            headers.push_back({"Authorization", _key});
        return std::make_unique<HttpTransport>(Server().Origin() + "/api", std::move(headers));
    }

    // Pumps until the task ends and hands out its result. A task that failed or never finished is
    // recorded as a failure and gives an empty result, so the caller's checks still run.
    template <class T>
    static HttpTransport::Result<T> Run(engine::Task<HttpTransport::Result<T>> task)
    {
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return task.IsCompleted(); }));
        if (!task.IsCompletedSuccessfully()) {
            ADD_FAILURE() << "the typed request did not answer";
            return {};
        }
        return task.Result();
    }

    static std::string CurrentTimeText()
    {
        return Model::RootQueryTypeQueryBuilder().WithCurrentTime().Build(Model::Formatting::Indented, 2);
    }

    std::string _key;
};

TEST_F(HttpTransportTest, SendsTheExactBodyAndOnlyItsHeaders)
{
    const std::string text = CurrentTimeText();
    auto transport = Transport();
    const auto result = Run(transport->PerformTypedRequest<Model::DateTime>(RequestType::Query, text, {}, "currentTime"));
    EXPECT_FALSE(result.Error);
    EXPECT_TRUE(result.Value);

    const Json requests = Server().Log("requests");
    ASSERT_EQ(requests.size(), 1u);
    const Json& entry = requests[0];
    EXPECT_EQ(entry["method"], "POST");
    EXPECT_EQ(entry["path"], "/api");
    EXPECT_EQ(entry["body"], HttpTransport::BuildBody(RequestType::Query, text));
    // The raw headers come as pairs in the order of arrival. Comparing the whole list checks their
    // spelling and order, and also that the HTTP library adds none of its own.
    std::vector<std::pair<std::string, std::string>> headers;
    for (const Json& header : entry["rawHeaders"])
        headers.emplace_back(header[0], header[1]);
    const std::string body = HttpTransport::BuildBody(RequestType::Query, text);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Host", "127.0.0.1:" + std::to_string(Server().Port())},
        {"Content-Type", "application/json; charset=utf-8"},
        {"Authorization", _key},
        {"Content-Length", std::to_string(body.size())},
    };
    EXPECT_EQ(headers, expected);

    // The login's transport sends no key at all.
    auto bare = Transport(false);
    Run(bare->PerformTypedRequest<Model::DateTime>(RequestType::Mutation, "{login{id}}", {}, "login"));
    // Passing the number of the first entry returns only what was logged after it, so the request
    // without a key is the single entry.
    const Json later = Server().Log("requests", entry["seq"]);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later[0]["headers"]["authorization"].is_null());
    EXPECT_EQ(later[0]["body"], R"({ "query" : "mutation {login{id}}"})");
}

TEST_F(HttpTransportTest, ReadsEveryReplyOutcome)
{
    const std::string time = CurrentTimeText();
    const std::string shopItem = Model::RootQueryTypeQueryBuilder()
                                     .WithShopItem(Model::ShopItemQueryBuilder().WithAndroidId(), 1)
                                     .Build(Model::Formatting::Indented, 2);
    const std::string update = Model::RootMutationTypeQueryBuilder()
                                   .WithUpdateUser(Model::UserQueryBuilder().WithId())
                                   .Build(Model::Formatting::Indented, 2);
    struct Case {
        const char* what;
        Json fault; // installed before the request; null for none
        RequestType type;
        std::string text;
        // The criteria names the member of "data" that becomes the value; it need not match what
        // the text asks for, which is how the last case provokes a missing member.
        std::string criteria;
        bool withKey;
        bool value;
        bool error;
        int errorCount; // -1: Errors is none
        // Compared only when the result has an error list; the 0 in cases without one is a filler.
        std::int64_t firstErrorCode;
        std::int64_t code;
    };
    // Value, Error and Errors are independent. A member that is null beside an error list gives no
    // value but is no failure, while null data as a whole is one. The last column is the HTTP
    // status, so errors inside a 200 reply leave it at 200 and only the error page changes it to
    // 502.
    const Case cases[] = {
        {"a record", nullptr, RequestType::Query, time, "currentTime", true, true, false, -1, 0, 200},
        {"GraphQL errors and null data to a mutation", {{"mode", "graphqlErrors"}, {"code", 401}},
         RequestType::Mutation, update, "updateUser", true, false, true, 1, 401, 200},
        {"an unknown key", nullptr, RequestType::Query, time, "currentTime", false, false, true, 1, 401, 200},
        {"a member that is JSON null, with errors", nullptr, RequestType::Query, shopItem, "shopItem", true, false,
         false, 1, 501, 200},
        {"an HTML error page", {{"mode", "http500"}, {"code", 502}}, RequestType::Query, time, "currentTime", true,
         false, true, -1, 0, 502},
        {"a malformed body", {{"mode", "malformedJson"}}, RequestType::Query, time, "currentTime", true, false, true,
         -1, 0, 200},
        {"a cut reply", {{"mode", "truncated"}}, RequestType::Query, time, "currentTime", true, false, true, -1, 0, 200},
        {"a document that does not validate", nullptr, RequestType::Query, "{noSuchField}", "noSuchField", true, false,
         true, 1, 400, 200},
        {"a member missing from data", nullptr, RequestType::Query, time, "somethingElse", true, false, true, -1, 0,
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fault installed without a count spoils one request, so it is used up here and the next
        // case starts with a normal server.
        if (!c.fault.is_null())
            Server().Control("POST", "fail", c.fault);
        auto transport = Transport(c.withKey);
        const auto result = Run(transport->PerformTypedRequest<Model::DateTime>(c.type, c.text, {}, c.criteria));
        EXPECT_EQ(result.Value.has_value(), c.value);
        EXPECT_EQ(result.Error, c.error);
        // This has to be an ASSERT: the list is opened below, and front() on an empty list would
        // be undefined.
        ASSERT_EQ(result.Errors.has_value(), c.errorCount >= 0);
        if (result.Errors) {
            ASSERT_EQ(static_cast<int>(result.Errors->size()), c.errorCount);
            EXPECT_EQ(result.Errors->front().Code, c.firstErrorCode);
            EXPECT_FALSE(result.Errors->front().Message.empty());
        }
        EXPECT_EQ(result.ErrorCode, c.code);
    }
}

TEST_F(HttpTransportTest, ReadsErrorRecordsAndTheWholeDataObject)
{
    auto transport = Transport();
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"code", 409}, {"message", "taken"}});
    const auto failed = Run(transport->PerformTypedRequest<Model::DateTime>(RequestType::Query, CurrentTimeText(), {}, "currentTime"));
    ASSERT_TRUE(failed.Errors);
    const HttpTransport::Error& error = failed.Errors->front();
    EXPECT_EQ(error.Code, 409);
    EXPECT_EQ(error.Message, "taken");
    // FindDetail answers with a pointer that is null when the detail is absent, so it is checked
    // before the next line follows it.
    ASSERT_NE(error.FindDetail(HttpTransport::ErrorDetails_Code), nullptr);
    EXPECT_EQ(*error.FindDetail(HttpTransport::ErrorDetails_Code), "injected");

    const auto invalid = Run(transport->PerformTypedRequest<Model::DateTime>(RequestType::Query, "{\n  noSuchField\n}", {}, "noSuchField"));
    ASSERT_TRUE(invalid.Errors);
    ASSERT_FALSE(invalid.Errors->front().Locations.empty());
    EXPECT_EQ(invalid.Errors->front().Locations.front().Line, 2);
    EXPECT_EQ(invalid.Errors->front().Locations.front().Column, 3);

    // An empty criteria fills the root record from every member of "data".
    const std::string both = Model::RootQueryTypeQueryBuilder()
                                 .WithCurrentTime()
                                 .WithShopItem(Model::ShopItemQueryBuilder().WithAndroidId(), 1)
                                 .Build(Model::Formatting::Indented, 2);
    // The shop item comes back as null, so its member stays empty while the time beside it is
    // filled, and the result as a whole is no error.
    const auto root = Run(transport->PerformTypedRequest<Model::RootQueryType>(RequestType::Query, both, {}, ""));
    EXPECT_FALSE(root.Error);
    ASSERT_TRUE(root.Value);
    EXPECT_TRUE(root.Value->CurrentTime);
    EXPECT_FALSE(root.Value->ShopItem);

    // A member of the wrong kind for the record gives no value.
    const auto wrong = Run(transport->PerformTypedRequest<int>(RequestType::Query, CurrentTimeText(), {}, "currentTime"));
    EXPECT_TRUE(wrong.Error);
    EXPECT_FALSE(wrong.Value);
    EXPECT_EQ(wrong.ErrorCode, 200);
}

TEST_F(HttpTransportTest, CancellingAbortsTheTransfer)
{
    auto transport = Transport();
    // The transport sends through this shared client, so its pending count shows when the transfer
    // is under way and when it has been dropped.
    auto client = SharedHttpClient::Get();
    Server().Control("POST", "delay", {{"ms", 5000}});
    engine::CancellationTokenSource source;
    auto task = transport->PerformTypedRequest<Model::DateTime>(RequestType::Query, CurrentTimeText(), source.Token(), "currentTime");
    // The request needs a moment to reach the client; cancelling right away would test the other
    // path, where nothing is sent.
    wnx::test::PumpFor(std::chrono::milliseconds(50));
    ASSERT_EQ(client->PendingCount(), 1u) << "the reply is held back";
    source.Cancel();
    const auto started = std::chrono::steady_clock::now();
    const auto result = Run(std::move(task));
    // The server holds its reply for 5 seconds, so an answer within 2 can only come from the
    // cancellation.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "answered without the reply";
    EXPECT_TRUE(result.Error);
    EXPECT_FALSE(result.Value);
    EXPECT_FALSE(result.Errors);
    EXPECT_EQ(result.ErrorCode, 0);
    EXPECT_EQ(client->PendingCount(), 0u);

    // A token cancelled beforehand sends nothing.
    Server().Control("POST", "reset", {});
    // The source is still cancelled from above, so its token stops this request before it starts.
    const auto early = Run(transport->PerformTypedRequest<Model::DateTime>(RequestType::Query, CurrentTimeText(), source.Token(), "currentTime"));
    EXPECT_TRUE(early.Error);
    EXPECT_EQ(early.ErrorCode, 0);
    // A request sent by mistake gets 50 ms to arrive; without this wait the log could be empty
    // merely because it was read too soon.
    wnx::test::PumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(Server().Log("requests").empty());
}

TEST_F(HttpTransportTest, AHungRequestEndsAtItsOverallTimeOut)
{
    auto transport = Transport();
    // 300 ms lie well below the 5 seconds of the delay, and the limit of 3 seconds checked below
    // leaves room for a slow machine while still ruling out the real reply.
    transport->SetRequestTimeout(std::chrono::milliseconds(300));
    Server().Control("POST", "delay", {{"ms", 5000}});
    const auto started = std::chrono::steady_clock::now();
    const auto result = Run(transport->PerformTypedRequest<Model::DateTime>(RequestType::Query, CurrentTimeText(), {}, "currentTime"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(result.Error);
    EXPECT_FALSE(result.Errors);
    // The transport's own time-out reports 0, like a cancellation, and not the code 408.
    EXPECT_EQ(result.ErrorCode, 0);
}

} // namespace
} // namespace Lobby::Server
