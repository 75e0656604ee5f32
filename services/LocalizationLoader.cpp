#include "services/LocalizationLoader.h"

#include "services/LocalizationManager.h"

#include "frame/WNXLogger.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Resources.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

namespace {

using engine::net::HttpResponse;

// One GET on a client of its own, polled once per frame by a hook that also owns it: the hook's
// end (the reply, or Engine::Reset dropping it) frees the client, and a dropped request leaves
// its task canceled rather than waiting for ever.
struct Download {
    engine::net::HttpClient client;
    std::optional<HttpResponse> response;
    engine::TaskCompletionSource<HttpResponse> source;
    engine::Engine::HookId hook = 0;
};

// The result is set from the frame hook, so the task needs running frames to make progress: await
// it, and do not block the frame loop on it.
engine::Task<HttpResponse> Get(std::string url)
{
    auto download = std::make_shared<Download>();
    engine::net::HttpRequest request;
    request.Method = engine::net::HttpMethod::Get;
    request.Url = std::move(url);
    request.Timeout = std::chrono::seconds(LocalizationLoader::DownloadTimeoutSeconds);
    // The callback keeps a bare pointer because the client is a member of the Download: a
    // shared_ptr here would let the object hold itself alive through its own client.
    download->client.Send(std::move(request), [raw = download.get()](engine::net::HttpRequestId, HttpResponse&& response) {
        raw->response = std::move(response);
    });
    engine::Task<HttpResponse> task = download->source.Task();
    download->hook = engine::Engine::AddHook(engine::FramePhase::PreUpdate, [download] {
        if (!download->hook) return;
        // Poll can run the callback above, so the response is tested again afterwards and a reply
        // is handled in the frame in which it arrives.
        if (!download->response) download->client.Poll();
        if (!download->response) return;
        // The id is zeroed before the removal, so a further call of this hook returns at its first
        // line and the response is moved out once only.
        engine::Engine::RemoveHook(std::exchange(download->hook, 0));
        // Completed after Poll has returned, so the awaiting code may do anything.
        const engine::TaskCompletionSource<HttpResponse> source = download->source;
        source.TrySetResult(std::move(*download->response));
    });
    return task;
}

// Nullopt means that the file could not be opened or read; an empty file gives an empty text,
// which is left to the importer to judge.
std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

} // namespace

void LocalizationLoader::SetUseRemoteLocalization(bool value)
{
    engine::PlayerPrefs::SetInt(UseRemoteLocalizationKey, value ? 1 : 0);
}

engine::Task<void> LocalizationLoader::Init(std::string currentUrl)
{
    if (currentUrl.empty()) {
        InitFromResources();
        co_return;
    }
    std::error_code ec;
    if (engine::PlayerPrefs::GetString(LocalizationUrlKey) == currentUrl &&
        std::filesystem::is_regular_file(GetLocalFilePath(), ec)) {
        const CacheImport cached = InitLocal();
        if (cached == CacheImport::Imported) co_return;
        // A cache that no longer imports would keep every text missing on every start: fetch
        // the address again instead.
        WNX_LOGGER_WARNING("Localization",
                           "the cached localisation " + std::string(ToString(cached)) + "; downloading it again");
    }
    engine::PlayerPrefs::SetString(LocalizationUrlKey, currentUrl);
    engine::Task<std::string> remote = InitRemote();
    co_await remote;
}

void LocalizationLoader::InitFromResources()
{
    std::optional<std::string> text = engine::Resources::LoadText(ResourceName);
    if (!text) {
        WNX_LOGGER_ERROR("Localization", "the built-in localisation is missing");
        return;
    }
    // The result is dropped because nothing is left to fall back to: InitSource logs a failed
    // import, and terms already in the store stay.
    InitSource(std::move(*text));
}

std::string_view LocalizationLoader::ToString(CacheImport result)
{
    switch (result) {
    case CacheImport::Imported:
        return "imported";
    case CacheImport::Unreadable:
        return "cannot be read";
    case CacheImport::DoesNotImport:
        return "does not import";
    }
    return "failed";
}

LocalizationLoader::CacheImport LocalizationLoader::InitLocal()
{
    std::optional<std::string> text = ReadFile(GetLocalFilePath());
    if (!text) return CacheImport::Unreadable;
    return InitSource(std::move(*text)) ? CacheImport::Imported : CacheImport::DoesNotImport;
}

engine::Task<std::string> LocalizationLoader::InitRemote()
{
    const std::string url = engine::PlayerPrefs::GetString(LocalizationUrlKey);
    std::optional<HttpResponse> response;
    try {
        engine::Task<HttpResponse> download = Get(url);
        response = co_await download;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        response.reset(); // the request did not complete
    }
    // An error page is no localisation, however well it reads as CSV.
    const bool succeeded = response && response->Error == engine::net::HttpError::None && response->Status >= 200
                           && response->Status <= 299;
    if (succeeded && InitSource(response->Body)) {
        SaveLocal(response->Body);
        co_return std::move(response->Body);
    }
    [[maybe_unused]] std::string why = "the downloaded localisation does not import";
    if (!response)
        why = "the localisation download did not complete";
    else if (response->Error != engine::net::HttpError::None)
        why = std::string("the localisation download failed: ") + engine::net::ToString(response->Error);
    else if (!succeeded)
        why = "the localisation download answered status " + std::to_string(response->Status);
    WNX_LOGGER_WARNING("Localization", why);
    engine::PlayerPrefs::SetString(LocalizationUrlKey, "");
    InitFromResources();
    co_return std::string();
}

bool LocalizationLoader::InitSource(std::string csv)
{
    // "\r\n" first, then any lone "\r".
    std::string normalised;
    normalised.reserve(csv.size());
    for (std::size_t i = 0; i < csv.size(); ++i) {
        if (csv[i] == '\r') {
            // Skipping the second half of a pair makes one line end of the two: "a\r\nb\rc"
            // becomes "a\nb\nc". Line ends inside quoted cells are changed as well.
            if (i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
            normalised.push_back('\n');
        } else {
            normalised.push_back(csv[i]);
        }
    }
    // The call to front() below is valid only once the store has a source.
    Localization::LocalizationManager::UpdateSources();
    const std::string error = Localization::LocalizationManager::Sources().front()->ImportCsv(
        "", normalised, Localization::ImportMode::Merge, ',');
    if (!error.empty()) {
        WNX_LOGGER_WARNING("Localization", error);
        return false;
    }
    // Reached only after a successful import: it settles the current language and then raises the
    // event.
    Localization::LocalizationManager::LocalizeAll();
    return true;
}

void LocalizationLoader::SaveLocal(std::string_view csv)
{
    const std::filesystem::path path = GetLocalFilePath();
    std::error_code ec;
    if (!engine::ReplaceFile(path, csv, engine::FileAccess::Shared, ec)) {
        WNX_LOGGER_WARNING("Localization", "the localisation cache could not be written: " + ec.message());
        // An older file may still be in place while the stored address already names the new
        // download; left alone, the next start would take that file for the new text.
        engine::PlayerPrefs::SetString(LocalizationUrlKey, "");
    }
}

std::string LocalizationLoader::GetLocalFilePath()
{
    return engine::Application::PersistentDataPath().string() + "/" + std::string(LocalFileName);
}
