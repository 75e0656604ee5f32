/*
 * Checks an address by its scheme and characters, then adds it to a list in the engine context and
 * logs it. A refused address leaves that list untouched.
 */
#include "engine/platform/Browser.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#include <string_view>

namespace engine::platform {

namespace {
// Addresses opened in this run; an engine reset forgets them with the engine context.
struct OpenedAddresses {
    std::vector<std::string> items;
};

std::vector<std::string>& OpenedList()
{
    return EngineContext::Get<OpenedAddresses>().items;
}

bool IsWebAddress(std::string_view url)
{
    auto startsWith = [url](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Refuses spaces and control characters anywhere; the cast keeps bytes from 0x80 up from
    // looking negative, so they pass.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;
    return true;
}
} // namespace

bool Browser::OpenURL(const std::string& url)
{
    if (!IsWebAddress(url)) {
        Log::Warning("Browser: refused to open an address that is not a web address");
        return false;
    }
    OpenedList().push_back(url);
    Log::Info("Browser: opened " + url);
    return true;
}

const std::vector<std::string>& Browser::Opened() { return OpenedList(); }

} // namespace engine::platform
