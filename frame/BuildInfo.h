#pragma once
// What the developer menu shows about the build: values of the build manifest (written when the
// build is configured), the application and engine versions, and the device.

#include <filesystem>
#include <string>
#include <string_view>

class BuildInfo {
public:
    static std::string CloudBuildTargetName() { return GetBuildManifestInfo("cloudBuildTargetName"); }
    static std::string BuildNumber() { return GetBuildManifestInfo("buildNumber"); }
    static std::string BuildStartTime() { return GetBuildManifestInfo("buildStartTime"); }
    static std::string ProjectId() { return GetBuildManifestInfo("projectId"); }
    static std::string BundleId() { return GetBuildManifestInfo("bundleId"); }
    static std::string ScmCommitShortId() { return GetBuildManifestInfo("scmCommitId"); }
    static std::string ScmBranchName() { return GetBuildManifestInfo("scmBranch"); }
    // The manifest's "buildVersion", else the application's version string.
    static std::string BuildVersion();
    static std::string EngineVersion();
    static std::string Platform();
    static std::string OperatingSystem();
    static std::string DeviceName();
    static std::string DeviceModel();

    // The text form of the manifest's value under `key`; "-" without a manifest or such a key.
    // The manifest is read once per run; a missing one is not looked for again.
    static std::string GetBuildManifestInfo(std::string_view key);

    // Points at another manifest and forgets the one read (tests, tools).
    static void SetManifestFileName(std::filesystem::path path);
    static const std::filesystem::path& ManifestFileName();

private:
    static void LoadManifest();
};
