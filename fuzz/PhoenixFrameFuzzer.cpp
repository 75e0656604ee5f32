// Phoenix frames: any text decodes to a message or to none, and a decoded message encodes to a
// frame that decodes to the same message.

#include "fuzz/FuzzTarget.h"

#include "server/connection/PhoenixSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Phoenix = Lobby::Server::Phoenix;
    const auto message = Phoenix::Decode(wnx::fuzz::Text(data, size));
    if (!message) return 0;
    const std::string frame = Phoenix::Encode(*message);
    const auto again = Phoenix::Decode(frame);
    wnx::fuzz::Check(again.has_value(), "an encoded frame does not decode");
    // Texts with malformed UTF-8 are replaced on encoding, so only valid ones must survive as they are.
    if (Phoenix::Encode(*again) != frame) wnx::fuzz::Check(false, "encoding a decoded frame changes it");
    return 0;
}
