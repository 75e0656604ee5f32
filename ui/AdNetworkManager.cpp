#include "ui/AdNetworkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/PauseManager.h"
#include "server/connection/SharedHttpClient.h"
#include "server/connection/UrlText.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"

#include <nlohmann/json.hpp>

namespace Ads {

using engine::platform::AdError;
using engine::platform::AdNetwork;
using engine::platform::AdPlacement;

AdNetworkManager* AdNetworkManager::Create()
{
    engine::GameObject* go = engine::GameObject::Create(std::string(ObjectName));
    // Keeps the object across scene loads, since its streams and counters serve more than one
    // scene.
    engine::Object::DontDestroyOnLoad(go);
    return go->AddComponent<AdNetworkManager>();
}

void AdNetworkManager::Init(rx::Observable<std::int64_t> userIds, Audio::SoundManager* soundManager,
                            const std::string& appKey, std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAdapter)
{
    // The sound manager and the analytics adapter are taken on each call, ahead of the guard
    // below, so a repeated Init can replace them while the SDK setup still runs once.
    _soundManager = soundManager;
    _analyticsAdapter = std::move(analyticsAdapter);
    // If the stream delivers an id on subscription, SetUserId reaches the SDK before
    // AdNetwork::Init does.
    userIds.Subscribe([this](std::int64_t id) { SetUserId(id); }).AddTo(_lifetime);

    if (_isInited) return;
    _isInited = true;

    // The listener is registered before the SDK starts, so a notification raised during its
    // initialisation already has a receiver.
    AdNetwork::SetListener(this);
    InitAgent(appKey);
    AdNetwork::ShouldTrackNetworkState(true);

    // The mute logic listens to the manager's own streams rather than to the SDK, so a closing
    // emitted by RequestServerQuery passes through it as well.
    OnRewardedVideoAdOpened().Subscribe([this](rx::Unit) { OnAppIsActive(false); }).AddTo(_lifetime);
    OnRewardedVideoAdClosed().Subscribe([this](rx::Unit) { OnAppIsActive(true); }).AddTo(_lifetime);

    if (PauseManager::Initialize())
        PauseManager::Instance()->Paused().Subscribe([](bool paused) { AdNetwork::OnApplicationPause(paused); }).AddTo(_lifetime);
}

void AdNetworkManager::InitAgent(const std::string& appKey)
{
    using engine::platform::AdUnit;
    AdNetwork::Init(appKey, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
}

void AdNetworkManager::SetUserId(std::int64_t id)
{
    // Kept as text because both the server parameters and the callback query need a string; the
    // optional stays empty until the first id arrives.
    _userId = std::to_string(id);
    AdNetwork::SetUserId(*_userId);
}

void AdNetworkManager::ShowRewardedVideo(const std::string& lotIdsString, const std::string& hash,
                                         std::string_view analyticsContext, const std::string& itemName, bool skipAd)
{
    // Remembered for OnRewardedVideoAdRewardedEvent, which arrives later and carries only the
    // placement, not the item name.
    _accountForFreeTicket = itemName.find("AdsOffer") != std::string::npos;
    // Counts skipped videos too. It is raised before either path runs, so the events sent below
    // already include this request: the first one reports 1.
    ++_rewardableVideoCount;

    if (skipAd) {
        RequestServerQuery(lotIdsString, hash, itemName);
    } else {
        nlohmann::ordered_json parameters;
        parameters["lot_ids"] = lotIdsString;
        // Without a user id the JSON text holds null, while the SDK parameters below carry an
        // empty string.
        parameters["user_id"] = _userId ? nlohmann::ordered_json(*_userId) : nlohmann::ordered_json(nullptr);
        parameters["boosted_hash"] = hash;
        parameters["shop_item_name"] = itemName;
        // Outside text must not make the dump throw: bad UTF-8 is replaced.
        _lastRewardableVideoParameters = parameters.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        SendEvent("debug_ShowRewardedVideo", true);
        // The parameters must be set before the show call, so that they belong to this video and
        // not to the previous one.
        AdNetwork::SetRewardedVideoServerParameters({{"lot_ids", lotIdsString},
                                                    {"user_id", _userId.value_or("")},
                                                    {"boosted_hash", hash},
                                                    {"shop_item_name", itemName}});
        AdNetwork::ShowRewardedVideo(RewardedVideoPlacementName);
    }

    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("rewardable_video_appear")
            .AddParam("screen_name", analyticsContext)
            .AddParam("video_ad_count", _rewardableVideoCount)
            .Send();
}

void AdNetworkManager::RequestServerQuery(const std::string& lotIdsString, const std::string& hash,
                                          const std::string& itemName)
{
    using Lobby::Server::PercentEncode;
    // Nothing is played, so the closing is emitted by hand for subscribers that wait for it. It
    // comes before the address check and therefore happens even when no request can be sent. Going
    // straight to the subject also leaves out the analytics of OnRewardedVideoAdClosedEvent.
    _onRewardedVideoAdClosed.OnNext();

    if (_callbackUrl.empty()) {
        engine::Log::Error("AdNetworkManager: no ad callback address; the skipped video's reward was not asked for");
        return;
    }
    std::string url = _callbackUrl;
    // Extends a query that the address may already have: one ending in "?a=1" continues with
    // "&provider=", one without a question mark gets "?provider=".
    url += _callbackUrl.find('?') == std::string::npos ? "?" : "&";
    url += "provider=";
    url += PercentEncode(CallbackProvider);
    // A new GUID for each request keeps two skipped videos with equal lots and items
    // distinguishable by event id.
    url += "&event_id=" + PercentEncode(Analytics::ParamText::NewGuid());
    // Outside values are percent-encoded, so an "&" or "=" within an item name cannot split the
    // query into extra parameters.
    url += "&custom_user_id=" + PercentEncode(_userId.value_or(""));
    url += "&custom_lot_ids=" + PercentEncode(lotIdsString);
    url += "&custom_boosted_hash=" + PercentEncode(hash);
    url += "&custom_shop_item_name=" + PercentEncode(itemName);

    // Nobody waits for the answer; a failure is only reported.
    Lobby::Server::SharedHttpClient::Get()->Get(std::move(url), [](engine::net::HttpRequestId, engine::net::HttpResponse&& response) {
        // The handler captures nothing from the manager, so an answer may arrive after the manager
        // is gone. Transport errors are told apart from HTTP statuses, and anything from 200 to
        // 299 passes silently.
        if (response.Error != engine::net::HttpError::None)
            engine::Log::Error(std::string("AdNetworkManager: the ad callback failed: ") + engine::net::ToString(response.Error)
                               + " " + response.ErrorMessage);
        else if (response.Status < 200 || response.Status >= 300)
            engine::Log::Error("AdNetworkManager: the ad callback answered status " + std::to_string(response.Status));
    });
}

bool AdNetworkManager::IsRewardedVideoCapped() const
{
    return AdNetwork::IsRewardedVideoPlacementCapped(RewardedVideoPlacementName);
}

void AdNetworkManager::LogRewardReceivedAnalytics(const Lobby::Model::Generated::Reward&)
{
    // The cap is tested before counting: with 2 videos requested and 1 reward received, 2 <= 2
    // raises the count to 2; the next call finds 3 > 2 and leaves it.
    if (_receivedRewardsCount + 1 <= _rewardableVideoCount) ++_receivedRewardsCount;
}

void AdNetworkManager::SendEvent(std::string_view name, bool withParameters)
{
    if (!_analyticsAdapter) return;
    auto event = _analyticsAdapter->GetEvent(name);
    event.AddParam("rewardable_video_count", _rewardableVideoCount);
    // The parameters are those of the last video that went through the SDK; a skipped one does not
    // overwrite them.
    if (withParameters) event.AddParam("parameters", _lastRewardableVideoParameters);
    event.Send();
}

void AdNetworkManager::LoadInterstitial()
{
    AdNetwork::LoadInterstitial();
}

void AdNetworkManager::ShowInterstitial(std::string_view analyticsContext)
{
    AdNetwork::ShowInterstitial();
    // Counted at the request, not at the actual display, so a failed show also uses up a number.
    // OnInterstitialAdClosedEvent reports the same counter.
    ++_interstitialsCount;
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("interstitial_appear")
            .AddParam("screen_name", analyticsContext)
            .AddParam("interstitial_ad_count", _interstitialsCount)
            .Send();
}

void AdNetworkManager::LoadBanner(engine::platform::BannerSize size, engine::platform::BannerPosition position,
                                  std::string_view analyticsContext)
{
    AdNetwork::LoadBanner(size, position);
    // Counted and reported with the load request; ShowBanner and HideBanner only switch the
    // display and send no event.
    ++_bannersCount;
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("banner_ad_shown")
            .AddParam("screen_name", analyticsContext)
            .AddParam("banner_ad_count", _bannersCount)
            .Send();
}

void AdNetworkManager::ShowBanner() { AdNetwork::DisplayBanner(); }
void AdNetworkManager::HideBanner() { AdNetwork::HideBanner(); }
void AdNetworkManager::DestroyBanner() { AdNetwork::DestroyBanner(); }

void AdNetworkManager::OnAppIsActive(bool isActive)
{
    Audio::SoundManager* sound = _soundManager.Get();
    if (!sound) return;
    // For example, a player with sounds on and music off gets false and true saved, then both
    // muted; the closing brings sounds back and leaves music off.
    if (!isActive) {
        if (!_isMutedForVideo) {
            _isSoundMutedSaved = sound->IsSoundMutedMuted();
            _isMusicMutedSaved = sound->IsMusicMutedMuted();
            _isMutedForVideo = true;
        }
        sound->MuteSounds(true);
        sound->MuteMusic(true);
    } else if (_isMutedForVideo) {
        // Cleared so that a second closing cannot write the old flags over a setting the player
        // has changed since.
        _isMutedForVideo = false;
        sound->MuteSounds(_isSoundMutedSaved);
        sound->MuteMusic(_isMusicMutedSaved);
    }
}

void AdNetworkManager::OnRewardedVideoAdOpenedEvent()
{
    // The stream goes first, so the sound is already muted when the debug event is sent.
    _onRewardedVideoAdOpened.OnNext();
    SendEvent("debug_RewardedVideoAdOpenedEvent", true);
}

void AdNetworkManager::OnRewardedVideoAdClosedEvent()
{
    _onRewardedVideoAdClosed.OnNext();
    SendEvent("debug_RewardedVideoAdClosedEvent", true);
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("rewardable_video_shown").AddParam("video_ad_count", _rewardableVideoCount).Send();
}

void AdNetworkManager::OnRewardedVideoAdStartedEvent()
{
    _onRewardedVideoAdStarted.OnNext();
    SendEvent("debug_RewardedVideoAdStartedEvent", true);
}

void AdNetworkManager::OnRewardedVideoAdEndedEvent()
{
    _onRewardedVideoAdEnded.OnNext();
    SendEvent("debug_RewardedVideoAdEndedEvent", true);
}

void AdNetworkManager::OnRewardedVideoAdRewardedEvent(const AdPlacement& placement)
{
    // Subscribers run before the counters are touched, so a handler reading ReceivedRewardsCount
    // sees the value without this reward.
    _onRewardedVideoAdRewarded.OnNext(placement);
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("debug_RewardedVideoAdRewardedEvent")
            .AddParam("rewardable_video_count", _rewardableVideoCount)
            .AddParam("parameters", _lastRewardableVideoParameters)
            .AddParam("placement", placement.PlacementName)
            .Send();

    // For an "AdsOffer" item the SDK's notification itself counts as the reward received, with no
    // wait for LogRewardReceivedAnalytics.
    if (_accountForFreeTicket) ++_receivedRewardsCount;
    // The check compares totals, not this particular video: 3 requested and 2 received after the
    // delay sends the event. Tying the timer to _lifetime keeps its callback from using the
    // manager after Dispose.
    rx::Timer(RewardMissedSeconds)
        .Subscribe([this](std::int64_t) {
            if (_receivedRewardsCount < _rewardableVideoCount) SendEvent("debug_AdNetworkRewardMissed", true);
        })
        .AddTo(_lifetime);
}

void AdNetworkManager::OnRewardedVideoAvailabilityChangedEvent(bool available)
{
    _rewardedVideoIsAvailable.SetValue(available);
    // Only the loss of availability is reported; its return just updates the property.
    if (!available && _analyticsAdapter)
        _analyticsAdapter->GetEvent("ads_unavailable").AddParam("type_of_ads", "video").AddParam("type_of_fail", "fillrate").Send();
}

void AdNetworkManager::OnRewardedVideoAdShowFailedEvent(const AdError& error)
{
    _onRewardedVideoAdShowFailed.OnNext(error);
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("ads_unavailable").AddParam("type_of_ads", "video").AddParam("type_of_fail", "show_failed").Send();
}

void AdNetworkManager::OnInterstitialAdLoadFailedEvent(const AdError&)
{
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("ads_unavailable")
            .AddParam("type_of_ads", "interstitial")
            .AddParam("type_of_fail", "load_failed")
            .Send();
}

void AdNetworkManager::OnInterstitialAdClosedEvent()
{
    _onInterstitialAdClosed.OnNext();
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("interstitial_shown").AddParam("interstitial_ad_count", _interstitialsCount).Send();
}

void AdNetworkManager::OnInterstitialAdShowFailedEvent(const AdError& error)
{
    _onInterstitialAdShowFailed.OnNext(error);
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("ads_unavailable")
            .AddParam("type_of_ads", "interstitial")
            .AddParam("type_of_fail", "show_failed")
            .Send();
}

void AdNetworkManager::OnBannerAdLoadFailedEvent(const AdError&)
{
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent("ads_unavailable").AddParam("type_of_ads", "banner").AddParam("type_of_fail", "load_failed").Send();
}

void AdNetworkManager::Dispose()
{
    // Reached both by a direct call and through OnDestroy, so a second pass must do nothing.
    if (_disposed) return;
    _disposed = true;
    // A manager that was never initialised did not register itself, and clearing the listener here
    // could detach another one.
    if (_isInited) AdNetwork::SetListener(nullptr);
    // Subscriptions end before the subjects they listen to, so no handler of this manager runs
    // during the teardown.
    _lifetime.Dispose();
    _rewardedVideoIsAvailable.Dispose();
    _interstitialIsAvailable.Dispose();
    // The subjects without a payload share one type and fit in a loop; the three carrying a
    // placement or an error follow separately.
    for (rx::Subject<rx::Unit>* subject :
         {&_onRewardedVideoAdOpened, &_onRewardedVideoAdClosed, &_onRewardedVideoAdStarted, &_onRewardedVideoAdEnded,
          &_onInterstitialAdOpened, &_onInterstitialAdClosed, &_onInterstitialAdStarted, &_onInterstitialAdEnded,
          &_onInterstitialAdRewarded, &_onBannerAdLoadedEvent})
        subject->Dispose();
    _onRewardedVideoAdRewarded.Dispose();
    _onRewardedVideoAdShowFailed.Dispose();
    _onInterstitialAdShowFailed.Dispose();
}

AdsManager::AdsManager(AdNetworkManager* adNetworkManager, rx::ReadOnlyReactiveProperty<int> purchasesCount)
    : _adNetworkManager(adNetworkManager)
{
    // Follows the count both ways: 0 leaves ads enabled, 1 or more disables them, and a return to
    // 0 would enable them again.
    purchasesCount.Subscribe([this](int count) { _isAdsDisabled.SetValue(count > 0); }).AddTo(_lifeTime);
}

void AdsManager::LoadInterstitial()
{
    if (_isAdsDisabled.Value()) return;
    // The reference may outlive the manager, in which case the request is dropped.
    if (AdNetworkManager* manager = _adNetworkManager.Get()) manager->LoadInterstitial();
}

void AdsManager::TryShowInterstitial(int, std::string_view) {}

void MinigameAdsBanner::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _adNetworkManager = container->GetService<AdNetworkManager>();
    AdsManager* ads = container->GetService<AdsManager>();
    if (ads && ads->IsAdsDisabled().Value()) return;
    engine::PlayerPrefs::SetInt(CurrentMinigamesCountParam, engine::PlayerPrefs::GetInt(CurrentMinigamesCountParam, 0) + 1);
}

void MinigameAdsBanner::Dispose()
{
    if (!_isBannerLoaded) return;
    if (AdNetworkManager* manager = _adNetworkManager.Get()) manager->DestroyBanner();
    _isBannerLoaded = false;
}

} // namespace Ads
