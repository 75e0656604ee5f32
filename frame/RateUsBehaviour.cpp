/*
 * Gates the store rating prompt with two saved preference keys: showing it writes RateUsLater, and
 * that key blocks further calls until ResetRateUsLater deletes it.
 */
#include "frame/RateUsBehaviour.h"

#include "engine/platform/RateAppPrompt.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

void RateUsBehaviour::ResetRateUsLater()
{
    if (PlayerPrefs::HasKey(Prefs_RateUsLater)) PlayerPrefs::DeleteKey(Prefs_RateUsLater);
}

void RateUsBehaviour::ShowDialog()
{
    if ((PlayerPrefs::HasKey(Prefs_RatedOnStore) && PlayerPrefs::GetInt(Prefs_RatedOnStore) != 0) ||
        PlayerPrefs::HasKey(Prefs_RateUsLater))
        return;
    engine::platform::RateAppPrompt::Show();
    PlayerPrefs::SetInt(Prefs_RateUsLater, 1);
}
