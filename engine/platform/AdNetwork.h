#pragma once
// Stand-in for the ad-mediation SDK: initialisation, the rewarded video with its server
// parameters, interstitials, banners and the SDK's notifications, delivered on the main thread to
// the one registered listener (the SDK's event-receiver object). What the game asks is recorded
// (CallRecorder, service "ad_network"; the app key redacted). Tests and developer tools script what
// the player does with a video on screen: watch it to the end, skip (close) it, or let it fail.
// Reset by the engine's reset: not initialised, no video available, no listener.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::platform {

struct AdPlacement {
    std::string PlacementName;
    std::string RewardName;
    int RewardAmount = 0;
};

struct AdError {
    int Code = 0;
    std::string Description;
};

enum class AdUnit : std::uint8_t { RewardedVideo, Interstitial, Banner };
enum class BannerSize : std::uint8_t { Banner, Large, Rectangle, Smart };
enum class BannerPosition : std::uint8_t { Top, Bottom };

// The SDK's notifications; every one is optional.
class IAdNetworkListener {
public:
    virtual ~IAdNetworkListener() = default;
    virtual void OnRewardedVideoAdOpenedEvent() {}
    virtual void OnRewardedVideoAdClosedEvent() {}
    virtual void OnRewardedVideoAdStartedEvent() {}
    virtual void OnRewardedVideoAdEndedEvent() {}
    virtual void OnRewardedVideoAdRewardedEvent(const AdPlacement&) {}
    virtual void OnRewardedVideoAvailabilityChangedEvent(bool) {}
    virtual void OnRewardedVideoAdShowFailedEvent(const AdError&) {}
    virtual void OnInterstitialAdReadyEvent() {}
    virtual void OnInterstitialAdLoadFailedEvent(const AdError&) {}
    virtual void OnInterstitialAdOpenedEvent() {}
    virtual void OnInterstitialAdClosedEvent() {}
    virtual void OnInterstitialAdShowFailedEvent(const AdError&) {}
    virtual void OnInterstitialAdRewardedEvent() {}
    virtual void OnBannerAdReadyEvent() {}
    virtual void OnBannerAdLoadFailedEvent(const AdError&) {}
};

class AdNetwork {
public:
    using ServerParameters = std::vector<std::pair<std::string, std::string>>;

    // The game's calls ---------------------------------------------------------------------------
    // The receiver of every notification from now on (null: none). It must outlive its
    // registration.
    static void SetListener(IAdNetworkListener* listener);
    static void Init(std::string_view appKey, const std::vector<AdUnit>& units);
    static void ShouldTrackNetworkState(bool track);
    static void SetUserId(std::string_view userId);
    // Kept for the next rewarded video shown.
    static void SetRewardedVideoServerParameters(ServerParameters parameters);
    // An empty placement name is the default placement.
    static void ShowRewardedVideo(std::string_view placementName = {});
    static bool IsRewardedVideoPlacementCapped(std::string_view placementName);
    static void LoadInterstitial();
    static void ShowInterstitial();
    static void LoadBanner(BannerSize size, BannerPosition position);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void OnApplicationPause(bool paused);
    static void ValidateIntegration();

    // What the player and the network do (tests, developer tools) -------------------------------
    // Notifies the change of availability (nothing when it stays the same).
    static void SetRewardedVideoAvailable(bool available);
    static void SetPlacementCapped(std::string_view placementName, bool capped);
    // The next show fails with this error instead of opening (once).
    static void FailNextShow(AdError error);
    // The video on screen plays to its end: ended, rewarded, closed. False when none is showing.
    static bool WatchVideo();
    // The player closes the video on screen before its end: closed, no reward.
    static bool SkipVideo();
    static void FailInterstitialLoad(AdError error);
    static void FailBannerLoad(AdError error);

    // State, for tests ------------------------------------------------------------------------------
    static bool IsInitialized();
    static bool IsVideoShowing();
    static bool IsPaused();
    static const std::string& UserId();
    // The server parameters handed to the video now showing (or shown last).
    static const ServerParameters& ShownServerParameters();
    static int ShowCount();
    static int InterstitialLoadCount();
};

} // namespace engine::platform
