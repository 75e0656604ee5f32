// The picture header reader of the download manager: any bytes give a size that fits an int or
// none, and it never reads past what it was given (the sanitizers watch the reads).

#include "fuzz/FuzzTarget.h"

#include "server/protocol/DownloadManager.h"

#include <algorithm>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so a read one past the end is caught.
    const std::unique_ptr<char[]> bytes(new char[size == 0 ? 1 : size]);
    std::copy(data, data + size, bytes.get());
    const auto picture = Lobby::Server::DownloadManager::PictureSize(std::string_view(bytes.get(), size));
    if (picture) wnx::fuzz::Check(picture->first >= 0 && picture->second >= 0, "a negative picture side");
    return 0;
}
