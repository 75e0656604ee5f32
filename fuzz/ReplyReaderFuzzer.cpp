// The GraphQL reply reader: a reply body of any shape gives a result, never a crash; the first
// byte picks the status, the member read and whether the request counts as cancelled.

#include "fuzz/FuzzTarget.h"

#include "server/connection/HttpTransport.h"
#include "server/model/RecordsRoot.h"

namespace {

using Lobby::Server::HttpTransport;
using Lobby::Server::ReplyReader;
namespace Model = Lobby::Model::Generated;

template <class T>
void ReadAs(const HttpTransport::Response& response, bool cancelled, std::string_view criteria)
{
    ReplyReader<T> reader;
    reader.Read(&response, cancelled, criteria);
    const HttpTransport::Result<T> result = reader.Take();
    // A value is only ever handed out with a successful result.
    wnx::fuzz::Check(!result.Value || !result.Error, "a failed result carries a value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    HttpTransport::Response response;
    if ((control & 0x3) != 0x3) response.Data = std::string(wnx::fuzz::Text(data + 1, size - 1));
    response.Code = (control & 0x4) ? 500 : 200;
    const bool cancelled = (control & 0x8) != 0;
    static constexpr std::string_view criteria[] = {"user", "", "currentTime", "login"};
    const std::string_view member = criteria[(control >> 4) & 0x3];
    if (control & 0x40)
        ReadAs<Model::DateTime>(response, cancelled, member);
    else
        ReadAs<Model::User>(response, cancelled, member);
    return 0;
}
