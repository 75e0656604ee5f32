/*
 * Turns the form's input into a JSON ticket and posts it. StartContactRequestProcess asks
 * RequestUrl for the endpoint, lets RequestBody assemble the document from Subject and
 * GenerateAdditionalInfoList, and then awaits the shared HTTP client's callback through a
 * completion source. The helpers are static and keep no state between calls. A missing address, a
 * network error or an unexpected status comes back as false.
 */
#include "lobby/screens/ContactUsProcessor.h"

#include "engine/core/Application.h"
#include "engine/core/Utf8.h"
#include "engine/platform/DeviceInformation.h"
#include "frame/BuildSettings.h"
#include "lobby/screens/Cultures.h"
#include "server/connection/SharedHttpClient.h"

#include <nlohmann/json.hpp>

namespace Lobby::Screens {
namespace {

std::string PlayerName(std::int64_t userId) { return "Player #" + std::to_string(userId); }

} // namespace

std::string ContactUsProcessor::RequestUrl()
{
    // An unset setting becomes an empty string, which fails the scheme test and so gives an empty
    // URL.
    std::string address = BuildSettings::Get(HelpDeskUrlSetting).value_or(std::string());
    if (!address.starts_with("https://") && !address.starts_with("http://")) return {};
    while (address.ends_with('/')) address.pop_back();
    // RequestPath begins with a slash, so those at the end of the address were dropped to avoid a
    // double one.
    return address + std::string(RequestPath);
}

ContactUsProcessor::AdditionalInfo ContactUsProcessor::GenerateAdditionalInfoList(std::int64_t userId,
                                                                                  std::string_view deviceId)
{
    const engine::platform::DeviceInformation::Description& device = engine::platform::DeviceInformation::Current();
    // The first of each pair becomes a member name under "fields" in RequestBody, so these ids
    // must match the help-desk account's own.
    return {
        {"114095581214", std::to_string(userId)},
        {"114095574333", std::string(deviceId)},
        {"114095574353", engine::Application::Version()},
        {"114095581234", engine::SystemInfo::OperatingSystemFamily()},
        {"114095574373", device.OperatingSystem},
        {"114095581254", device.DeviceModel},
        {"114095581274", Cultures::CurrentTwoLetterIsoName()},
    };
}

std::string ContactUsProcessor::Subject(std::string_view name, std::int64_t userId, std::string_view message)
{
    // Name "Ann", id 7 and a 25-letter message give "Ann #7 ", the first 20 letters and "..."; an
    // empty name gives "Player #7 " in front instead.
    std::string subject = name.empty() ? PlayerName(userId) : std::string(name) + " #" + std::to_string(userId);
    subject.push_back(' ');
    // Cut at a character, never inside one.
    const std::vector<engine::Utf8Unit> units = engine::SplitUtf8(message);
    // Exactly 20 characters are kept whole. From 21 on, units[20].begin is the byte offset where
    // the 21st starts, so 25 two-byte letters are cut at byte 40.
    if (units.size() > SubjectMessageLength) {
        subject.append(message.substr(0, units[SubjectMessageLength].begin));
        subject.append("...");
    } else {
        subject.append(message);
    }
    return subject;
}

std::string ContactUsProcessor::RequestBody(std::string_view email, std::string_view name, std::string_view message,
                                            std::int64_t userId, std::string_view deviceId)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // The list is a temporary that lives until the loop ends, so its values can be moved out.
    for (auto& [id, value] : GenerateAdditionalInfoList(userId, deviceId)) fields[id] = std::move(value);
    nlohmann::ordered_json request;
    request["fields"] = std::move(fields);
    request["subject"] = Subject(name, userId, message);
    // The comment carries the full message, the subject just its start.
    request["comment"] = {{"body", std::string(message)}};
    request["requester"] = {{"name", name.empty() ? PlayerName(userId) : std::string(name)}, {"email", std::string(email)}};
    nlohmann::ordered_json container;
    container["request"] = std::move(request);
    // Typed text that is no valid UTF-8 is written with replacement characters, not refused.
    return container.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Takes its strings by value because the coroutine can outlive the caller's arguments; references
// could dangle across the co_await.
engine::Task<bool> ContactUsProcessor::StartContactRequestProcess(std::string email, std::string name,
                                                                  std::string message, std::int64_t userId,
                                                                  std::string deviceId)
{
    engine::net::HttpRequest request;
    request.Method = engine::net::HttpMethod::Post;
    request.Url = RequestUrl();
    if (request.Url.empty()) co_return false;
    request.Headers = {{"Content-Type", "application/json"}};
    request.Body = RequestBody(email, name, message, userId, deviceId);

    engine::TaskCompletionSource<engine::net::HttpResponse> done;
    engine::Task<engine::net::HttpResponse> answer = done.Task();
    // The callback keeps its own copy of the completion source, so it does not depend on this
    // coroutine's locals.
    Server::SharedHttpClient::Get()->Send(std::move(request),
                                          [done](engine::net::HttpRequestId, engine::net::HttpResponse&& response) mutable {
                                              done.TrySetResult(std::move(response));
                                          });
    const engine::net::HttpResponse response = co_await answer;
    // Another success status, such as 204, counts as not accepted.
    co_return response.Error == engine::net::HttpError::None && (response.Status == 200 || response.Status == 201);
}

} // namespace Lobby::Screens
