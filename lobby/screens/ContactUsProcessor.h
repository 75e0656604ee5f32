#pragma once
// The support request: a ticket for the game's help-desk service, with the player's e-mail
// address, message, name, id and device facts, posted as JSON to the help-desk account's request
// endpoint. The account's address is a build setting (never in the code, never logged); plain
// http is taken only on loopback.

#include "engine/core/Task.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lobby::Screens {

class ContactUsProcessor {
public:
    // The help-desk account's address ("https://<account host>"), a setting of the build.
    static constexpr std::string_view HelpDeskUrlSetting = "WNX_HELPDESK_URL";
    static constexpr std::string_view RequestPath = "/api/v2/requests";
    // A subject carries at most this many characters of the message.
    static constexpr std::size_t SubjectMessageLength = 20;

    using AdditionalInfo = std::vector<std::pair<std::string, std::string>>;

    // The account's address followed by RequestPath; empty when the build sets no http(s) address.
    static std::string RequestUrl();

    // The help-desk account's ticket fields, in order: player id, device id, application
    // version, operating-system family, operating system, device model, culture's language.
    static AdditionalInfo GenerateAdditionalInfoList(std::int64_t userId, std::string_view deviceId);
    // "{name} #{id} " (or "Player #{id} " for an empty name) and the message, cut to its first 20
    // characters followed by "..." when longer.
    static std::string Subject(std::string_view name, std::int64_t userId, std::string_view message);
    // The request's JSON text.
    static std::string RequestBody(std::string_view email, std::string_view name, std::string_view message,
                                   std::int64_t userId, std::string_view deviceId);

    // True when the help desk accepted the request (status 200 or 201, no network error).
    engine::Task<bool> StartContactRequestProcess(std::string email, std::string name, std::string message,
                                                  std::int64_t userId, std::string deviceId);
};

} // namespace Lobby::Screens
