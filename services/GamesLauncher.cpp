/*
 * Reports an install at the first initialization, using a stored preference to recognise later
 * ones.
 */
#include "services/GamesLauncher.h"

#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"

#include "engine/prefs/PlayerPrefs.h"

namespace Analytics {

void GamesLauncher::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (engine::PlayerPrefs::GetInt(FirstLaunchKey) != 0) return;
    // Set before the services are looked up, so a first run without a container or analytics is
    // not tried again later.
    engine::PlayerPrefs::SetInt(FirstLaunchKey, 1);
    if (!container) return;
    auto* clock = container->GetService<IServerClock>();
    auto* account = container->GetService<IAccountCreationTime>();
    auto* analytics = container->GetService<AnalyticsAggregator>();
    if (!analytics) return;

    bool isNew = false;
    if (clock && account) {
        // An account 90 seconds old is new; at exactly two minutes it no longer is.
        if (const auto insertedAt = account->InsertedAt())
            isNew = clock->Now() - *insertedAt < std::chrono::minutes(NEW_PLAYER_MINUTES_THRESHOLD);
    }
    analytics->GetEvent(AnalyticsConsts::INSTALL_DAY).AddParam(AnalyticsConsts::IS_NEW_USER, isNew).Send();
}

} // namespace Analytics
