/*
 * Simulates an ad SDK in memory: game calls are recorded and change one shared state, and the
 * outcome reaches the listener synchronously, inside the call that caused it. A rewarded video has
 * two halves. ShowRewardedVideo either refuses or opens it, and it then stays on screen until
 * WatchVideo or SkipVideo ends it. For a show to succeed, Init and SetRewardedVideoAvailable(true)
 * must come first. Interstitials and banners have no such lasting state; their loads succeed
 * unless a failure was scripted.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/CallRecorder.h"

#include <map>

namespace engine::platform {

namespace {

constexpr std::string_view kService = "ad_network";
constexpr std::string_view kDefaultPlacement = "DefaultRewardedVideo";

struct State {
    IAdNetworkListener* listener = nullptr;
    bool initialized = false;
    bool available = false;
    bool showing = false;
    bool paused = false;
    std::string userId;
    std::string placement;
    // Parameters wait in pending until a show succeeds, then move to shown, which keeps them after
    // the video closes.
    AdNetwork::ServerParameters pending;
    AdNetwork::ServerParameters shown;
    // The three scripted failures are one-shot: each is cleared by the attempt it fails.
    std::optional<AdError> failNextShow;
    std::optional<AdError> failInterstitialLoad;
    std::optional<AdError> failBannerLoad;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, bool, std::less<>> capped;
    int showCount = 0;
    int interstitialLoads = 0;
};

// The state lives in the engine context, so it is fetched on each call and not cached in a static
// that would outlive an engine reset.
State& S()
{
    return EngineContext::Get<State>();
}

std::string_view UnitName(AdUnit unit)
{
    switch (unit) {
    case AdUnit::RewardedVideo: return "rewarded_video";
    case AdUnit::Interstitial: return "interstitial";
    case AdUnit::Banner: return "banner";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

// A listener may unregister itself or show another video from inside a notification, so each
// notification reads the listener again.
template <class F>
void Notify(F&& f)
{
    if (IAdNetworkListener* listener = S().listener) f(*listener);
}

} // namespace

void AdNetwork::SetListener(IAdNetworkListener* listener)
{
    S().listener = listener;
}

void AdNetwork::Init(std::string_view appKey, const std::vector<AdUnit>& units)
{
    S().initialized = true;
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (AdUnit unit : units) names.push_back(UnitName(unit));
    CallRecorder::Record(kService, "Init", {{"apiKey", appKey}, {"units", std::move(names)}});
}

void AdNetwork::ShouldTrackNetworkState(bool track)
{
    CallRecorder::Record(kService, "ShouldTrackNetworkState", {{"track", track}});
}

void AdNetwork::SetUserId(std::string_view userId)
{
    S().userId = std::string(userId);
    CallRecorder::Record(kService, "SetUserId", {{"userId", userId}});
}

void AdNetwork::SetRewardedVideoServerParameters(ServerParameters parameters)
{
    // The values carry single-use hashes: only the names are recorded.
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    // The names are collected before parameters is moved into the state below. A second call
    // before a show replaces the first set instead of adding to it.
    for (const auto& [name, value] : parameters) names.push_back(name);
    CallRecorder::Record(kService, "SetRewardedVideoServerParameters", {{"names", std::move(names)}});
    S().pending = std::move(parameters);
}

// Refusals are tested in a fixed order: already showing, scripted failure, then not ready or
// capped. A show refused because a video is on screen therefore leaves a scripted failure armed,
// and a scripted failure hits even before Init. Refused shows are still recorded and counted, and
// leave the pending parameters for the next attempt.
void AdNetwork::ShowRewardedVideo(std::string_view placementName)
{
    State& s = S();
    const std::string placement(placementName.empty() ? kDefaultPlacement : placementName);
    CallRecorder::Record(kService, "ShowRewardedVideo", {{"placement", placement}});
    ++s.showCount;
    if (s.showing) {
        Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdShowFailedEvent({509, "a video is already showing"}); });
        return;
    }
    if (s.failNextShow) {
        // Cleared before the listener hears of it, so a retry made from inside the notification
        // does not fail with the same error again.
        const AdError error = *std::exchange(s.failNextShow, std::nullopt);
        Notify([&](IAdNetworkListener& l) { l.OnRewardedVideoAdShowFailedEvent(error); });
        return;
    }
    if (!s.initialized || !s.available || IsRewardedVideoPlacementCapped(placement)) {
        Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdShowFailedEvent({520, "no video available"}); });
        return;
    }
    // The state is complete before the first notification, so a listener that asks IsVideoShowing
    // or reads the shown parameters gets the new video's values.
    s.showing = true;
    s.placement = placement;
    // The exchange empties pending: a following video shown without new parameters gets none, not
    // a repeat of these.
    s.shown = std::exchange(s.pending, {});
    Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdOpenedEvent(); });
    Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdStartedEvent(); });
}

bool AdNetwork::IsRewardedVideoPlacementCapped(std::string_view placementName)
{
    const auto found = S().capped.find(placementName.empty() ? kDefaultPlacement : placementName);
    // A placement that was never set counts as not capped.
    return found != S().capped.end() && found->second;
}

void AdNetwork::LoadInterstitial()
{
    // Failed loads are counted too.
    ++S().interstitialLoads;
    CallRecorder::Record(kService, "LoadInterstitial");
    if (S().failInterstitialLoad) {
        const AdError error = *std::exchange(S().failInterstitialLoad, std::nullopt);
        Notify([&](IAdNetworkListener& l) { l.OnInterstitialAdLoadFailedEvent(error); });
        return;
    }
    Notify([](IAdNetworkListener& l) { l.OnInterstitialAdReadyEvent(); });
}

void AdNetwork::ShowInterstitial()
{
    // Opened and closed follow each other within this one call, so there is no interval in which
    // an interstitial is on screen.
    CallRecorder::Record(kService, "ShowInterstitial");
    Notify([](IAdNetworkListener& l) { l.OnInterstitialAdOpenedEvent(); });
    Notify([](IAdNetworkListener& l) { l.OnInterstitialAdClosedEvent(); });
}

void AdNetwork::LoadBanner(BannerSize size, BannerPosition position)
{
    // The enumerators are recorded as their numbers: Rectangle at Bottom gives size 2, position 1.
    // Reordering either enum changes what is recorded.
    CallRecorder::Record(kService, "LoadBanner", {{"size", static_cast<int>(size)}, {"position", static_cast<int>(position)}});
    if (S().failBannerLoad) {
        const AdError error = *std::exchange(S().failBannerLoad, std::nullopt);
        Notify([&](IAdNetworkListener& l) { l.OnBannerAdLoadFailedEvent(error); });
        return;
    }
    Notify([](IAdNetworkListener& l) { l.OnBannerAdReadyEvent(); });
}

// These three only leave a record; they neither change state nor notify.
void AdNetwork::DisplayBanner() { CallRecorder::Record(kService, "DisplayBanner"); }
void AdNetwork::HideBanner() { CallRecorder::Record(kService, "HideBanner"); }
void AdNetwork::DestroyBanner() { CallRecorder::Record(kService, "DestroyBanner"); }

void AdNetwork::OnApplicationPause(bool paused)
{
    S().paused = paused;
    CallRecorder::Record(kService, "OnApplicationPause", {{"paused", paused}});
}

void AdNetwork::ValidateIntegration()
{
    CallRecorder::Record(kService, "ValidateIntegration", {{"initialized", S().initialized}});
}

void AdNetwork::SetRewardedVideoAvailable(bool available)
{
    if (S().available == available) return;
    // Stored before notifying, so a listener may show a video straight from the availability
    // notification.
    S().available = available;
    Notify([&](IAdNetworkListener& l) { l.OnRewardedVideoAvailabilityChangedEvent(available); });
}

void AdNetwork::SetPlacementCapped(std::string_view placementName, bool capped)
{
    S().capped[std::string(placementName)] = capped;
}

void AdNetwork::FailNextShow(AdError error)
{
    S().failNextShow = std::move(error);
}

bool AdNetwork::WatchVideo()
{
    if (!S().showing) return false;
    // Cleared before the notifications, so a listener can start the next video from inside one of
    // them. Availability is left as it was, so one SetRewardedVideoAvailable(true) serves several
    // videos.
    S().showing = false;
    // Copied up front: if a listener shows another video on the ended notification, the state's
    // placement changes, but the reward still names the video that was watched.
    const AdPlacement placement{S().placement, "Reward", 1};
    Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdEndedEvent(); });
    Notify([&](IAdNetworkListener& l) { l.OnRewardedVideoAdRewardedEvent(placement); });
    Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdClosedEvent(); });
    return true;
}

bool AdNetwork::SkipVideo()
{
    if (!S().showing) return false;
    S().showing = false;
    Notify([](IAdNetworkListener& l) { l.OnRewardedVideoAdClosedEvent(); });
    return true;
}

void AdNetwork::FailInterstitialLoad(AdError error) { S().failInterstitialLoad = std::move(error); }
void AdNetwork::FailBannerLoad(AdError error) { S().failBannerLoad = std::move(error); }

bool AdNetwork::IsInitialized() { return S().initialized; }
bool AdNetwork::IsVideoShowing() { return S().showing; }
bool AdNetwork::IsPaused() { return S().paused; }
// This and ShownServerParameters return references into the live state; copy the value to keep it
// past a later change or engine reset.
const std::string& AdNetwork::UserId() { return S().userId; }
const AdNetwork::ServerParameters& AdNetwork::ShownServerParameters() { return S().shown; }
int AdNetwork::ShowCount() { return S().showCount; }
int AdNetwork::InterstitialLoadCount() { return S().interstitialLoads; }

} // namespace engine::platform
