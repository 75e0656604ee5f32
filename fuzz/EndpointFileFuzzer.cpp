// The endpoint file: any text either reads as a ServerInfo or as none.

#include "fuzz/FuzzTarget.h"

#include "server/connection/ServerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = wnx::fuzz::Text(data, size);
    const auto info = Lobby::Server::ServerInfo::Read(text, "AdNetwork");
    if (info && info->ServerDisabled) (void)info->ServerDisabled->GetButtonUrl();
    return 0;
}
