#pragma once
// Fills the term store at start from one of three places: the CSV at the endpoint file's
// localisation address (downloaded, and cached in the data folder when it imports), the cached
// copy of that same address, or the copy built into the application (asset "localization").

#include "engine/core/Task.h"

#include <string>
#include <string_view>

class LocalizationLoader {
public:
    static constexpr std::string_view UseRemoteLocalizationKey = "UseRemoteLocalization";
    static constexpr std::string_view LocalizationUrlKey = "LocalizationURL";
    static constexpr std::string_view LocalFileName = "localization.csv";
    static constexpr std::string_view ResourceName = "localization";
    static constexpr int DownloadTimeoutSeconds = 30;

    // Always true; the setter only records the choice.
    static bool UseRemoteLocalization() { return true; }
    static void SetUseRemoteLocalization(bool value);

    // Empty address: the built-in copy. The address the cache was downloaded from, with the cache
    // file present: the cache. Otherwise the download, falling back to the built-in copy. Never
    // faults for bad input or a failed download.
    static engine::Task<void> Init(std::string currentUrl);

    static void InitFromResources();
    // What reading the cache file came to.
    enum class CacheImport { Imported, Unreadable, DoesNotImport };
    static std::string_view ToString(CacheImport result);
    static CacheImport InitLocal();
    // Downloads from the stored address; the body when it imported (and was cached), else the
    // empty text after the built-in copy was imported and the stored address cleared.
    static engine::Task<std::string> InitRemote();
    // Normalises line ends and merges the CSV into the first term source; true when it imported.
    static bool InitSource(std::string csv);
    // Replaces the cache file as a whole (written beside it, then renamed over it). A failure is
    // swallowed and clears the stored address, so the next start downloads again.
    static void SaveLocal(std::string_view csv);
    static std::string GetLocalFilePath();
};
