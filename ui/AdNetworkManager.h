#pragma once
// The game's one wrapper of the ad-mediation SDK (engine/platform/AdNetwork): rewarded videos
// whose reward the game server grants on the ad callback, the SDK's notifications as streams and
// analytics, the sound muted while a video is on screen, and the application's pause forwarded.
// AdsManager is the ads policy of a logged-in player; MinigameAdsBanner counts minigame runs.

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "frame/Dependency.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace Lobby::Model::Generated {
struct Reward;
}

namespace Ads {

class AdNetworkManager : public engine::Component, public rx::IDisposable, private engine::platform::IAdNetworkListener {
public:
    // A persistent service holding streams and SDK state: a copy starts as a new, uninitialised manager.
    static constexpr bool CopyStartsFresh = true;
    static constexpr std::string_view CallbackProvider = "ad_network";
    static constexpr std::string_view RewardedVideoPlacementName = "DefaultRewardedVideo";
    static constexpr std::string_view ObjectName = "AdNetworkManager";
    // How long after the SDK's reward notification the server's reward may take to arrive.
    static constexpr double RewardMissedSeconds = 30.0;

    // The component on a new persistent object named "AdNetworkManager".
    static AdNetworkManager* Create();

    // `userIds`: the logged-in player's id at every change (the game flow's current server
    // context's user controller, switching to the newest; none skipped).
    void Init(rx::Observable<std::int64_t> userIds, Audio::SoundManager* soundManager, const std::string& appKey,
              std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAdapter);
    // A later resolution of the endpoint file: the SDK only, with the key.
    void InitAgent(const std::string& appKey);

    void ShowRewardedVideo(const std::string& lotIdsString, const std::string& hash, std::string_view analyticsContext,
                           const std::string& itemName, bool skipAd);
    bool IsRewardedVideoCapped() const;

    rx::ReadOnlyReactiveProperty<bool> RewardedVideoIsAvailable() const { return _rewardedVideoIsAvailable; }
    rx::ReadOnlyReactiveProperty<bool> InterstitialIsAvailable() const { return _interstitialIsAvailable; }
    rx::Observable<rx::Unit> OnRewardedVideoAdOpened() const { return _onRewardedVideoAdOpened.AsObservable(); }
    rx::Observable<rx::Unit> OnRewardedVideoAdClosed() const { return _onRewardedVideoAdClosed.AsObservable(); }
    rx::Observable<rx::Unit> OnRewardedVideoAdStarted() const { return _onRewardedVideoAdStarted.AsObservable(); }
    rx::Observable<rx::Unit> OnRewardedVideoAdEnded() const { return _onRewardedVideoAdEnded.AsObservable(); }
    rx::Observable<engine::platform::AdPlacement> OnRewardedVideoAdRewarded() const
    {
        return _onRewardedVideoAdRewarded.AsObservable();
    }
    rx::Observable<engine::platform::AdError> OnRewardedVideoAdShowFailed() const
    {
        return _onRewardedVideoAdShowFailed.AsObservable();
    }
    rx::Observable<rx::Unit> OnInterstitialAdOpened() const { return _onInterstitialAdOpened.AsObservable(); }
    rx::Observable<rx::Unit> OnInterstitialAdClosed() const { return _onInterstitialAdClosed.AsObservable(); }
    rx::Observable<rx::Unit> OnInterstitialAdStarted() const { return _onInterstitialAdStarted.AsObservable(); }
    rx::Observable<rx::Unit> OnInterstitialAdEnded() const { return _onInterstitialAdEnded.AsObservable(); }
    rx::Observable<rx::Unit> OnInterstitialAdRewarded() const { return _onInterstitialAdRewarded.AsObservable(); }
    rx::Observable<engine::platform::AdError> OnInterstitialAdShowFailed() const
    {
        return _onInterstitialAdShowFailed.AsObservable();
    }
    rx::Observable<rx::Unit> OnBannerAdLoadedEvent() const { return _onBannerAdLoadedEvent.AsObservable(); }

    int RewardableVideoCount() const { return _rewardableVideoCount; }
    int ReceivedRewardsCount() const { return _receivedRewardsCount; }
    // Counts one reward received, never more than videos requested.
    void LogRewardReceivedAnalytics(const Lobby::Model::Generated::Reward& reward);

    const std::string& CallbackUrl() const { return _callbackUrl; }
    void SetCallbackUrl(std::string url) { _callbackUrl = std::move(url); }
    bool IsInited() const { return _isInited; }
    // The JSON text of the server parameters of the last video shown through the SDK.
    const std::string& LastRewardableVideoParameters() const { return _lastRewardableVideoParameters; }

    void LoadInterstitial();
    void ShowInterstitial(std::string_view analyticsContext);
    void LoadBanner(engine::platform::BannerSize size, engine::platform::BannerPosition position,
                    std::string_view analyticsContext);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // False as a video opens: the sound is muted; true as it closes: the flags saved at the
    // opening come back.
    void OnAppIsActive(bool isActive);

    void Dispose() override;
    void OnDestroy() override { Dispose(); }

private:
    void SetUserId(std::int64_t id);
    void RequestServerQuery(const std::string& lotIdsString, const std::string& hash, const std::string& itemName);
    void SendEvent(std::string_view name, bool withParameters);

    void OnRewardedVideoAdOpenedEvent() override;
    void OnRewardedVideoAdClosedEvent() override;
    void OnRewardedVideoAdStartedEvent() override;
    void OnRewardedVideoAdEndedEvent() override;
    void OnRewardedVideoAdRewardedEvent(const engine::platform::AdPlacement& placement) override;
    void OnRewardedVideoAvailabilityChangedEvent(bool available) override;
    void OnRewardedVideoAdShowFailedEvent(const engine::platform::AdError& error) override;
    void OnInterstitialAdLoadFailedEvent(const engine::platform::AdError& error) override;
    void OnInterstitialAdOpenedEvent() override { _onInterstitialAdOpened.OnNext(); }
    void OnInterstitialAdClosedEvent() override;
    void OnInterstitialAdShowFailedEvent(const engine::platform::AdError& error) override;
    void OnInterstitialAdRewardedEvent() override { _onInterstitialAdRewarded.OnNext(); }
    void OnBannerAdReadyEvent() override { _onBannerAdLoadedEvent.OnNext(); }
    void OnBannerAdLoadFailedEvent(const engine::platform::AdError& error) override;

    bool _isMusicMutedSaved = false;
    bool _isSoundMutedSaved = false;
    // Set from a video's opening until its closing restored the sound: a closing without an
    // opening (the client-sent callback feeds one) leaves the player's mute flags alone, and a
    // second opening does not save the muted state over the player's.
    bool _isMutedForVideo = false;
    std::string _callbackUrl;
    std::optional<std::string> _userId;
    bool _isInited = false;
    rx::ReactiveProperty<bool> _rewardedVideoIsAvailable{false};
    rx::ReactiveProperty<bool> _interstitialIsAvailable{false};
    rx::Subject<rx::Unit> _onRewardedVideoAdOpened;
    rx::Subject<rx::Unit> _onRewardedVideoAdClosed;
    rx::Subject<rx::Unit> _onRewardedVideoAdStarted;
    rx::Subject<rx::Unit> _onRewardedVideoAdEnded;
    rx::Subject<engine::platform::AdPlacement> _onRewardedVideoAdRewarded;
    rx::Subject<engine::platform::AdError> _onRewardedVideoAdShowFailed;
    rx::Subject<rx::Unit> _onInterstitialAdOpened;
    rx::Subject<rx::Unit> _onInterstitialAdClosed;
    rx::Subject<rx::Unit> _onInterstitialAdStarted;
    rx::Subject<rx::Unit> _onInterstitialAdEnded;
    rx::Subject<rx::Unit> _onInterstitialAdRewarded;
    rx::Subject<engine::platform::AdError> _onInterstitialAdShowFailed;
    rx::Subject<rx::Unit> _onBannerAdLoadedEvent;
    engine::Ref<Audio::SoundManager> _soundManager;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analyticsAdapter;
    rx::CompositeDisposable _lifetime;
    bool _accountForFreeTicket = false;
    int _rewardableVideoCount = 0;
    int _bannersCount = 0;
    int _interstitialsCount = 0;
    int _receivedRewardsCount = 0;
    std::string _lastRewardableVideoParameters;
    bool _disposed = false;
};

// The ads policy while the player is logged in: ads are disabled once the player has bought
// anything.
class AdsManager : public rx::IDisposable {
public:
    // `purchasesCount`: the user mirror's purchases count (its current value arrives at once).
    AdsManager(AdNetworkManager* adNetworkManager, rx::ReadOnlyReactiveProperty<int> purchasesCount);
    ~AdsManager() override { Dispose(); }
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    rx::ReadOnlyReactiveProperty<bool> IsAdsDisabled() const { return _isAdsDisabled; }
    void LoadInterstitial();
    // No interstitial is ever shown.
    void TryShowInterstitial(int mode, std::string_view analyticsContext);
    void Dispose() override { _lifeTime.Dispose(); }

private:
    engine::Ref<AdNetworkManager> _adNetworkManager;
    rx::ReactiveProperty<bool> _isAdsDisabled{false};
    rx::CompositeDisposable _lifeTime;
};

// The banner component of the minigame scenes; it shows no banner and only counts the runs of
// players who see ads.
class MinigameAdsBanner : public engine::Component, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view CurrentMinigamesCountParam = "current_minigames_count_param";

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void ShowBanner() {}
    void Dispose() override;

private:
    engine::Ref<AdNetworkManager> _adNetworkManager;
    bool _isBannerLoaded = false;
};

} // namespace Ads
