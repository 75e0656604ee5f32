#pragma once
// The developer menu's pages that act on the lobby's controllers: challenges and scores, local
// notifications, friend names and the social SDK's referrals. Every entry takes what it needs
// from the scene's container when it runs and does nothing when something is missing; the
// entries that submit scores, change the balance or start a run without a spend exist only in
// development builds, since the support form's codes open the menu in a release too. The game's
// own start-up attaches none of these pages; a developer scene does, with the installer below.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Task.h"
#include "engine/rx/Disposable.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "ui/DebugMenu.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Lobby::Logic {

struct DebugMenuPagesOptions {
    bool developmentBuild = MinigameCommons::IsDevelopmentBuild;
    // One launch page each.
    std::vector<std::string> minigameNames{"TrayGame", "TrommelGame"};
};

class DebugMenuPages {
public:
    using Options = DebugMenuPagesOptions;

    static constexpr std::string_view FriendIdFieldName = "FriendID";
    static constexpr std::string_view TestReferralToken = "giftprobe37x";

    // Adds the pages to the menu's root page, acting on what `container` holds when an entry
    // runs; disposing the answer removes them again. The container must outlive the answer.
    static rx::Disposable Register(MinigameCommons::DebugMenu& menu, MinigameCommons::IDependencyContainer& container,
                                   Options options = {});

    // The builders, each adding one named page to `parent`.
    static MinigameCommons::DebugSubMenu* BuildTournaments(MinigameCommons::DebugMenu& menu,
                                                           MinigameCommons::DebugSubMenu& parent,
                                                           MinigameCommons::IDependencyContainer& container,
                                                           bool developmentBuild);
    static MinigameCommons::DebugSubMenu* LocalNotificationDebug(MinigameCommons::DebugMenu& menu,
                                                                 MinigameCommons::DebugSubMenu& parent,
                                                                 MinigameCommons::IDependencyContainer& container);
    static MinigameCommons::DebugSubMenu* PlayerReinforcementMenu(MinigameCommons::DebugMenu& menu,
                                                                  MinigameCommons::DebugSubMenu& parent,
                                                                  MinigameCommons::IDependencyContainer& container);
    static MinigameCommons::DebugSubMenu* SocialSdkMenu(MinigameCommons::DebugMenu& menu,
                                                        MinigameCommons::DebugSubMenu& parent,
                                                        MinigameCommons::IDependencyContainer& container,
                                                        bool developmentBuild);

    // The points buttons' submission: with a ticket, the enter time a minute back, one ticket
    // spent, then the score sent as a challenge run with the ticket's hash.
    static engine::Task<> SubmitPoints(MinigameCommons::IDependencyContainer& container, std::string minigameName,
                                       std::int32_t points);
    // The friend id field read as a decimal integer; -1 when it is none.
    static int ParseFriendId(std::string_view text);
};

// Placed in a developer's scene: once its container starts it, and when the container holds the
// challenges controller, it registers the pages on the developer menu; they go with the scene.
class DebugMenuPagesInstaller : public engine::Component,
                                public MinigameCommons::IDependency,
                                public MinigameCommons::IDependencyStartable {
public:
    static constexpr bool CopyStartsFresh = true;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void DependancyStart() override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void OnDestroy() override { Dispose(); }
    bool IsRegistered() const { return run_.registered; }

    struct Data {
        DebugMenuPages::Options options;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

private:
    struct Run {
        MinigameCommons::ContainerHandle container{};
        rx::Disposable pages;
        bool registered = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Logic
