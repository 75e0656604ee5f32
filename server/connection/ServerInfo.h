#pragma once
// The endpoint file's records: where the game server and its companions are, a server-disabled
// notice and the schedule override, read from the per-version JSON file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {

// The localisation's look-up of a term key: its translation, or none when no such term exists.
using TranslateFunction = std::function<std::optional<std::string>(std::string_view key)>;

// A closure or announcement of the server. The file fills the four texts; Init derives the rest.
class ServerDisabledReason {
public:
    enum class MESSAGE_TYPE : std::int32_t { Invalid = 0, Update = 1, Maintenance = 2, Notification = 3 };
    static constexpr std::string_view MESSAGE_KEY_PREFIX = "ServerMessage";

    std::string Button_IosUrl;
    std::string Button_AndroidUrl;
    std::string ButtonLocKey;
    std::string MessageType;

    MESSAGE_TYPE messageType = MESSAGE_TYPE::Invalid;
    std::int32_t messageHash = 0;
    std::string translatedMessage;

    // Derives the kind from MessageType, the text from the term "ServerMessage_<kind>" and the
    // hash of that text. A term the localisation lacks leaves its key as the text.
    void Init(const TranslateFunction& translate);
    // The translation of ButtonLocKey when it has one that is not the key itself, else that of
    // "Button_Quit" (empty when even that term is missing).
    std::string GetButtonText(const TranslateFunction& translate) const;
    const std::string& GetButtonUrl() const { return Button_AndroidUrl; }

    // The kind named by `text` without regard to case, or given as its number; Invalid for
    // anything else.
    static MESSAGE_TYPE ParseMessageType(std::string_view text);
    static std::string_view NameOf(MESSAGE_TYPE type);
};

// Stable 32-bit hash of a text (its UTF-16 code units), the same on every run and device, so a
// notice's hash can be stored between runs.
std::int32_t StableTextHash(std::string_view utf8Text);

struct ScheduleOverrideInfo {
    bool UseOverride = false;
    // Each the JSON text of one minigame record, the minigame of one day of the schedule.
    std::vector<std::string> GameOverrides;
};

struct ServerInfo {
    std::string SessionsUrl;
    std::string ApiUrl;
    std::string WebSocketUrl;
    std::string AdNetworkCallbackUrl;
    std::string LocalizationURL;
    std::string TermsAndConditionsUrl;
    std::optional<ServerDisabledReason> ServerDisabled;
    std::string AdNetworkAndroidKey;
    std::string AdNetworkIosKey;
    std::optional<ScheduleOverrideInfo> ScheduleOverride;

    const std::string& AdNetworkKey() const { return AdNetworkAndroidKey; }

    // Reads an endpoint file. Members match fields without regard to case, unknown members are
    // ignored and a missing (or null) member keeps the default; a member of the wrong kind, or
    // text that is not one JSON object, answers none. `adNetworkName` begins the names of the
    // three ad-mediation members. Empty addresses are not tested here.
    static std::optional<ServerInfo> Read(std::string_view text, std::string_view adNetworkName);
};

} // namespace Lobby::Server
