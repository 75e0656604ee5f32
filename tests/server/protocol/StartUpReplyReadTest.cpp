// The start-up reply of a realistic lobby read the quick way and the tree way: the same records.

#include "server/connection/HttpTransport.h"
#include "server/model/JsonWriter.h"
#include "server/protocol/ServerProtocol.h"

#include "tests/support/StartUpReply.h"

#include <gtest/gtest.h>

#include <string>

namespace Lobby::Server {
namespace {

namespace Model = Lobby::Model::Generated;

TEST(StartUpReplyRead, QuickAndTreeReadsGiveTheSameRecords)
{
    const std::string reply = wnx::test::StartUpReply();
    const auto read = [&reply](bool room) {
        HttpTransport::Response response{reply, 200};
        // As the HTTP client leaves a reply; without the room the tree reader reads it.
        if (room) response.Data->reserve(reply.size() + simdjson::SIMDJSON_PADDING);
        ReplyReader<ServerProtocol::InitialRequest> reader;
        reader.Read(&response, false, "");
        const auto result = reader.Take();
        EXPECT_FALSE(result.Error);
        return result.Value ? Model::WriteJson(*result.Value).dump() : std::string("none");
    };
    const std::string quick = read(true);
    EXPECT_EQ(quick, read(false));
    EXPECT_GT(quick.size(), 50000u) << "the whole lobby was read";

    // And the quick way did read it rather than leave it to the tree reader.
    std::string padded = reply;
    padded.reserve(padded.size() + simdjson::SIMDJSON_PADDING);
    const auto scanned = Model::ScanReplyJson<ServerProtocol::InitialRequest>(padded.data(), padded.size(), "");
    ASSERT_TRUE(scanned && *scanned);
    ASSERT_TRUE((*scanned)->ShopItems);
    EXPECT_EQ((*scanned)->ShopItems->size(), 50u);
    ASSERT_TRUE((*scanned)->Rewards);
    ASSERT_TRUE((*scanned)->Rewards->at(1).SourceData);
    EXPECT_TRUE((*scanned)->Rewards->at(1).SourceData->IsText()) << "free-form members stay text";
}

} // namespace
} // namespace Lobby::Server
