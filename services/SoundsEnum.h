/*
 * Gives code compile-time names for the registry paths it asks for, so a mistyped constant fails
 * to compile where a mistyped literal would only find nothing at run time. A constant can go
 * straight into SoundRegistry::FindClip or FindCaption, which take a string_view, or become the
 * last crumb of a SoundRegistryBind, which is the crumb SoundSender puts in its events. The
 * compiler checks the names only; whether a text matches an entry is settled when the registry
 * looks it up. The constants and the array that ends the struct hold the same values and have to
 * change together.
 */
#pragma once
// The full registry paths of the sounds that code plays by name. Each text equals its constant's
// name, except the four random sets whose constants carry the prefix "RS_".

#include <array>
#include <string_view>

// Has static members only, so it is used without an object. Static constexpr members are
// implicitly inline, so many sources can include the header. The views point at string literals,
// which live as long as the program, so a view may be kept without copying its text. A new
// constant must be declared above All, because a static member's initializer can name only members
// declared before it. It also needs a line in All and a larger size there: an element too many
// fails to compile, while a size too large leaves empty views at the end.
struct SoundsEnum {
    // The spelling is part of the lookup key. If the text changes here and the registry's entry
    // does not, the lookup finds nothing, and the compiler cannot tell. A rename therefore touches
    // the constant, its text and the registry data together.
    static constexpr std::string_view citysmash_destructable_destructablebreak = "citysmash_destructable_destructablebreak";
    // Upper and lower case count: the registry's path maps hash the characters as they are and
    // compare them with std::equal_to. This text has a capital B and the next one a small b, so
    // swapping 01 for 02 in this text gives a path that differs from the next constant's.
    static constexpr std::string_view citysmash_fireworks_fireworkBounce01 = "citysmash_fireworks_fireworkBounce01";
    static constexpr std::string_view citysmash_fireworks_fireworkbounce02 = "citysmash_fireworks_fireworkbounce02";
    static constexpr std::string_view citysmash_fireworks_fireworkExplosion01 = "citysmash_fireworks_fireworkExplosion01";
    static constexpr std::string_view citysmash_fireworks_fireworkExplosion02 = "citysmash_fireworks_fireworkExplosion02";
    // Families of numbered variants differ in size: this one runs from 01 to 04, while the plain
    // explosions above stop at 02. Code that picks a variant by number needs a limit for each
    // family.
    static constexpr std::string_view citysmash_fireworks_fireworkMascotExplosion01 = "citysmash_fireworks_fireworkMascotExplosion01";
    static constexpr std::string_view citysmash_fireworks_fireworkMascotExplosion02 = "citysmash_fireworks_fireworkMascotExplosion02";
    static constexpr std::string_view citysmash_fireworks_fireworkMascotExplosion03 = "citysmash_fireworks_fireworkMascotExplosion03";
    static constexpr std::string_view citysmash_fireworks_fireworkMascotExplosion04 = "citysmash_fireworks_fireworkMascotExplosion04";
    static constexpr std::string_view citysmash_fireworks_fireworkshot = "citysmash_fireworks_fireworkshot";
    static constexpr std::string_view citysmash_fireworks_fireworktrail01 = "citysmash_fireworks_fireworktrail01";
    static constexpr std::string_view citysmash_fireworks_fireworktrail02 = "citysmash_fireworks_fireworktrail02";
    // The constants follow the order that RegistryEntry::Comparator gives when a tree is walked
    // depth first: folders, then random sets, then sounds, each by key without regard to case.
    // That is why this path comes after the fireworks ones although c sorts before f. Nothing in
    // the struct depends on the order except that All repeats it.
    static constexpr std::string_view citysmash_citysmashGameOver = "citysmash_citysmashGameOver";
    static constexpr std::string_view citysmash_citysmashLevelComplete = "citysmash_citysmashLevelComplete";
    static constexpr std::string_view citysmash_citysmashMusic = "citysmash_citysmashMusic";
    static constexpr std::string_view citysmash_citysmashPlatAppear = "citysmash_citysmashPlatAppear";
    static constexpr std::string_view citysmash_citysmashPlatDisappear = "citysmash_citysmashPlatDisappear";
    // A constant's index in All is its distance from the first one. The 17 citysmash constants
    // take 0 to 16, so this is All[17]. Inserting a constant higher up shifts every later index,
    // so anything stored for later use should be the path and not the index.
    static constexpr std::string_view dropdown_PlatsAndHazards_dropdownElectricBuzz = "dropdown_PlatsAndHazards_dropdownElectricBuzz";
    static constexpr std::string_view dropdown_PlatsAndHazards_dropdownPlatBreak01 = "dropdown_PlatsAndHazards_dropdownPlatBreak01";
    static constexpr std::string_view dropdown_PlatsAndHazards_dropdownPlatBreak02 = "dropdown_PlatsAndHazards_dropdownPlatBreak02";
    static constexpr std::string_view dropdown_PlatsAndHazards_dropdownPlatCrash = "dropdown_PlatsAndHazards_dropdownPlatCrash";
    static constexpr std::string_view dropdown_PlatsAndHazards_dropdownSpinnerSwoosh = "dropdown_PlatsAndHazards_dropdownSpinnerSwoosh";
    // The five bounces are separate paths, so the caller picks one, whereas a random set does the
    // picking itself. The number has two digits: a path built from 3 must end in "03", since one
    // ending in "Bounce3" is a different key.
    static constexpr std::string_view dropdown_Walrus_dropdownBounce01 = "dropdown_Walrus_dropdownBounce01";
    static constexpr std::string_view dropdown_Walrus_dropdownBounce02 = "dropdown_Walrus_dropdownBounce02";
    static constexpr std::string_view dropdown_Walrus_dropdownBounce03 = "dropdown_Walrus_dropdownBounce03";
    static constexpr std::string_view dropdown_Walrus_dropdownBounce04 = "dropdown_Walrus_dropdownBounce04";
    static constexpr std::string_view dropdown_Walrus_dropdownBounce05 = "dropdown_Walrus_dropdownBounce05";
    static constexpr std::string_view dropdown_Walrus_dropdownElectrocute01 = "dropdown_Walrus_dropdownElectrocute01";
    static constexpr std::string_view dropdown_Walrus_dropdownElectrocute02 = "dropdown_Walrus_dropdownElectrocute02";
    static constexpr std::string_view dropdown_Walrus_dropdownExplode = "dropdown_Walrus_dropdownExplode";
    static constexpr std::string_view dropdown_Walrus_dropdownMeteor = "dropdown_Walrus_dropdownMeteor";
    // The repeated word belongs to the path. Shortening the text to "dropdown_Music" would make
    // another key, not another way to write this one.
    static constexpr std::string_view dropdown_dropdownMusic = "dropdown_dropdownMusic";
    static constexpr std::string_view dropdown_dropdownPowerupScore = "dropdown_dropdownPowerupScore";
    static constexpr std::string_view dropdown_dropdownPowerupSpecial = "dropdown_dropdownPowerupSpecial";
    static constexpr std::string_view dropdown_dropdownPowerupTime = "dropdown_dropdownPowerupTime";
    static constexpr std::string_view dunkmaster_ball_ballBounce = "dunkmaster_ball_ballBounce";
    static constexpr std::string_view dunkmaster_ball_ballCheer = "dunkmaster_ball_ballCheer";
    static constexpr std::string_view dunkmaster_ball_ballDeflate = "dunkmaster_ball_ballDeflate";
    // The stages count from 01 to 03, so a stage counter that starts at zero has to add one before
    // it is turned into a path, and there is no path for a fourth stage.
    static constexpr std::string_view dunkmaster_ball_ballFireStage01 = "dunkmaster_ball_ballFireStage01";
    static constexpr std::string_view dunkmaster_ball_ballFireStage02 = "dunkmaster_ball_ballFireStage02";
    static constexpr std::string_view dunkmaster_ball_ballFireStage03 = "dunkmaster_ball_ballFireStage03";
    static constexpr std::string_view dunkmaster_ball_ballRunning = "dunkmaster_ball_ballRunning";
    static constexpr std::string_view dunkmaster_ball_ballSneakerScreech = "dunkmaster_ball_ballSneakerScreech";
    static constexpr std::string_view dunkmaster_hoop_hoopBackboardHit = "dunkmaster_hoop_hoopBackboardHit";
    static constexpr std::string_view dunkmaster_hoop_hoopRimBounce = "dunkmaster_hoop_hoopRimBounce";
    static constexpr std::string_view dunkmaster_hoop_hoopRimSwirl = "dunkmaster_hoop_hoopRimSwirl";
    // Stands between hoop and shotclock because case is ignored in the ordering and "sc" comes
    // before "sh". A plain byte comparison would put the capital S ahead of ball, so sorting this
    // list with the default string comparison would reorder it.
    static constexpr std::string_view dunkmaster_Score_ScoreNormal = "dunkmaster_Score_ScoreNormal";
    static constexpr std::string_view dunkmaster_Score_ScoreSwish = "dunkmaster_Score_ScoreSwish";
    static constexpr std::string_view dunkmaster_shotclock_shotclockBuzzer = "dunkmaster_shotclock_shotclockBuzzer";
    // This text is also the beginning of the next one. The registry's maps compare whole paths, so
    // the two stay apart, but code that tests paths by prefix would take the danger tick for this
    // one as well.
    static constexpr std::string_view dunkmaster_shotclock_shotclockTick = "dunkmaster_shotclock_shotclockTick";
    static constexpr std::string_view dunkmaster_shotclock_shotclockTickDanger = "dunkmaster_shotclock_shotclockTickDanger";
    static constexpr std::string_view dunkmaster_SpringBoard_SpringBoardBounce = "dunkmaster_SpringBoard_SpringBoardBounce";
    static constexpr std::string_view dunkmaster_dunkmasterMusic = "dunkmaster_dunkmasterMusic";
    static constexpr std::string_view farm_card_appear = "farm_card_appear";
    static constexpr std::string_view farm_card_counter = "farm_card_counter";
    static constexpr std::string_view farm_card_flight = "farm_card_flight";
    static constexpr std::string_view farm_diamond_count = "farm_diamond_count";
    static constexpr std::string_view farm_diamond_fly = "farm_diamond_fly";
    static constexpr std::string_view farm_diamond_up = "farm_diamond_up";
    static constexpr std::string_view farm_gold_bar = "farm_gold_bar";
    static constexpr std::string_view farm_gold_count = "farm_gold_count";
    static constexpr std::string_view farm_gold_fly = "farm_gold_fly";
    static constexpr std::string_view farm_gold_up = "farm_gold_up";
    // Follows the card, diamond and gold groups although "exp" sorts between diamond and gold,
    // which fits the rule that sounds come after the folders beside them.
    static constexpr std::string_view farm_exp = "farm_exp";
    static constexpr std::string_view minigame_life_lost = "minigame_life_lost";
    // The double o is in both the name and the text. As with every path here, the text has to stay
    // equal to the registry's entry letter for letter.
    static constexpr std::string_view minigame_loose_jingle = "minigame_loose_jingle";
    static constexpr std::string_view minigame_start_challenge = "minigame_start_challenge";
    static constexpr std::string_view minigame_start_practice = "minigame_start_practice";
    static constexpr std::string_view minigame_win_jingle = "minigame_win_jingle";
    static constexpr std::string_view rolljump_booster_invulnerabilityBooster = "rolljump_booster_invulnerabilityBooster";
    static constexpr std::string_view rolljump_booster_scoreBooster = "rolljump_booster_scoreBooster";
    static constexpr std::string_view rolljump_booster_timeBooster = "rolljump_booster_timeBooster";
    // Belongs to the bounce group in spite of its last word. Filtering All by the prefix
    // "rolljump_booster_" gives the three constants above and leaves this one out.
    static constexpr std::string_view rolljump_bounce_boosterBounce = "rolljump_bounce_boosterBounce";
    static constexpr std::string_view rolljump_bounce_normalBounce = "rolljump_bounce_normalBounce";
    static constexpr std::string_view rolljump_misc_blast = "rolljump_misc_blast";
    static constexpr std::string_view rolljump_misc_gameover = "rolljump_misc_gameover";
    static constexpr std::string_view rolljump_misc_missed = "rolljump_misc_missed";
    static constexpr std::string_view rolljump_rolljumpMusic = "rolljump_rolljumpMusic";
    // To end this sound, a stop event must carry this same path, because SoundSender::Stop names
    // the sound to be stopped by its full path. The constant roulette_stop is a path of its own to
    // look up and play, not a command that ends the loop.
    static constexpr std::string_view roulette_loop = "roulette_loop";
    static constexpr std::string_view roulette_start = "roulette_start";
    static constexpr std::string_view roulette_stop = "roulette_stop";
    static constexpr std::string_view roulette_tounge = "roulette_tounge";
    // First of the 40 shared constants, the largest group, which fill All[82] to All[121]. The
    // numbered cheers end at 03.
    static constexpr std::string_view shared_audience_audienceCheer01 = "shared_audience_audienceCheer01";
    static constexpr std::string_view shared_audience_audienceCheer02 = "shared_audience_audienceCheer02";
    static constexpr std::string_view shared_audience_audienceCheer03 = "shared_audience_audienceCheer03";
    // The word Loop in the path sets nothing by itself. How a sound is played is given separately,
    // by the PlayModes argument of SoundSender::Play.
    static constexpr std::string_view shared_audience_audienceCheerLoop = "shared_audience_audienceCheerLoop";
    static constexpr std::string_view shared_audience_audienceClapping = "shared_audience_audienceClapping";
    // The seven variants are All[87] to All[93], next to each other, so variant n is All[86 + n]
    // for n from 1 to 7. That holds only while nothing is inserted before or among them.
    static constexpr std::string_view shared_audience_audienceDisappointed01 = "shared_audience_audienceDisappointed01";
    static constexpr std::string_view shared_audience_audienceDisappointed02 = "shared_audience_audienceDisappointed02";
    static constexpr std::string_view shared_audience_audienceDisappointed03 = "shared_audience_audienceDisappointed03";
    static constexpr std::string_view shared_audience_audienceDisappointed04 = "shared_audience_audienceDisappointed04";
    static constexpr std::string_view shared_audience_audienceDisappointed05 = "shared_audience_audienceDisappointed05";
    static constexpr std::string_view shared_audience_audienceDisappointed06 = "shared_audience_audienceDisappointed06";
    static constexpr std::string_view shared_audience_audienceDisappointed07 = "shared_audience_audienceDisappointed07";
    static constexpr std::string_view shared_chicken_chickenBoost = "shared_chicken_chickenBoost";
    static constexpr std::string_view shared_chicken_chickenFall = "shared_chicken_chickenFall";
    static constexpr std::string_view shared_chicken_chickenHop01 = "shared_chicken_chickenHop01";
    static constexpr std::string_view shared_chicken_chickenHop02 = "shared_chicken_chickenHop02";
    static constexpr std::string_view shared_goose_gooseHit = "shared_goose_gooseHit";
    // Honks run from 01 to 04 but the screams below only from 01 to 02, so one random range cannot
    // serve both families.
    static constexpr std::string_view shared_goose_gooseHonk01 = "shared_goose_gooseHonk01";
    static constexpr std::string_view shared_goose_gooseHonk02 = "shared_goose_gooseHonk02";
    static constexpr std::string_view shared_goose_gooseHonk03 = "shared_goose_gooseHonk03";
    static constexpr std::string_view shared_goose_gooseHonk04 = "shared_goose_gooseHonk04";
    static constexpr std::string_view shared_goose_gooseScream01 = "shared_goose_gooseScream01";
    static constexpr std::string_view shared_goose_gooseScream02 = "shared_goose_gooseScream02";
    static constexpr std::string_view shared_goose_gooseShuffle = "shared_goose_gooseShuffle";
    static constexpr std::string_view shared_pickup_pickupItem01 = "shared_pickup_pickupItem01";
    static constexpr std::string_view shared_pickup_pickupItem02 = "shared_pickup_pickupItem02";
    static constexpr std::string_view shared_pickup_pickupItem03 = "shared_pickup_pickupItem03";
    static constexpr std::string_view shared_pinatas_pinatasAction = "shared_pinatas_pinatasAction";
    static constexpr std::string_view shared_pinatas_pinatasCheer = "shared_pinatas_pinatasCheer";
    static constexpr std::string_view shared_pinatas_pinatasLaugh01 = "shared_pinatas_pinatasLaugh01";
    static constexpr std::string_view shared_pinatas_pinatasLaugh02 = "shared_pinatas_pinatasLaugh02";
    static constexpr std::string_view shared_pinatas_pinatasLaugh03 = "shared_pinatas_pinatasLaugh03";
    static constexpr std::string_view shared_pinatas_pinatasScream = "shared_pinatas_pinatasScream";
    static constexpr std::string_view shared_pinatas_pinatasWorry = "shared_pinatas_pinatasWorry";
    // The score, special and time power-ups each have an In and an Out path. Nothing ties the two
    // together, so the caller must choose the Out that matches the In it played. The dropdown
    // power-up sounds are other entries, with other paths.
    static constexpr std::string_view shared_powerup_powerupScoreIn = "shared_powerup_powerupScoreIn";
    static constexpr std::string_view shared_powerup_powerupScoreOut = "shared_powerup_powerupScoreOut";
    static constexpr std::string_view shared_powerup_powerupSpecialIn = "shared_powerup_powerupSpecialIn";
    static constexpr std::string_view shared_powerup_powerupSpecialOut = "shared_powerup_powerupSpecialOut";
    static constexpr std::string_view shared_powerup_powerupTimeIn = "shared_powerup_powerupTimeIn";
    static constexpr std::string_view shared_powerup_powerupTimeOut = "shared_powerup_powerupTimeOut";
    static constexpr std::string_view survey_bonus_appear = "survey_bonus_appear";
    static constexpr std::string_view survey_bonus_pickup = "survey_bonus_pickup";
    static constexpr std::string_view survey_card_disappear = "survey_card_disappear";
    // A sound directly in its group, listed after the bonus and card paths for the same reason
    // that farm_exp comes last in its own.
    static constexpr std::string_view survey_tap = "survey_tap";
    static constexpr std::string_view throwhit_chef_chefChuckle = "throwhit_chef_chefChuckle";
    static constexpr std::string_view throwhit_chef_chefGrumble01 = "throwhit_chef_chefGrumble01";
    static constexpr std::string_view throwhit_chef_chefGrumble02 = "throwhit_chef_chefGrumble02";
    static constexpr std::string_view throwhit_chef_chefGrumble03 = "throwhit_chef_chefGrumble03";
    static constexpr std::string_view throwhit_chef_kitchenClatter = "throwhit_chef_kitchenClatter";
    static constexpr std::string_view throwhit_knife_knifeHitSpecial = "throwhit_knife_knifeHitSpecial";
    static constexpr std::string_view throwhit_knife_knifeHitSpecialBullseye = "throwhit_knife_knifeHitSpecialBullseye";
    // Written with a capital K between neighbours with a small k. Ignoring case, the order is Hit,
    // Magnet, Pierce, so the capital does not move it, but the lookup still needs it.
    static constexpr std::string_view throwhit_knife_KnifeMagnetPull = "throwhit_knife_KnifeMagnetPull";
    static constexpr std::string_view throwhit_knife_knifePierce01 = "throwhit_knife_knifePierce01";
    static constexpr std::string_view throwhit_knife_knifePierce02 = "throwhit_knife_knifePierce02";
    // The capital K differs from the small one in knifePierce01. Replacing "01" with "Special" in
    // that text gives a key that does not match this one, whereas the same replacement in
    // knifeWoosh01 does give knifeWooshSpecial.
    static constexpr std::string_view throwhit_knife_KnifePierceSpecial = "throwhit_knife_KnifePierceSpecial";
    static constexpr std::string_view throwhit_knife_knifeWoosh01 = "throwhit_knife_knifeWoosh01";
    static constexpr std::string_view throwhit_knife_knifeWoosh02 = "throwhit_knife_knifeWoosh02";
    static constexpr std::string_view throwhit_knife_knifeWooshSpecial = "throwhit_knife_knifeWooshSpecial";
    static constexpr std::string_view throwhit_umbrella_umbrellaBreak = "throwhit_umbrella_umbrellaBreak";
    static constexpr std::string_view throwhit_umbrella_umbrellaMagnetHum = "throwhit_umbrella_umbrellaMagnetHum";
    static constexpr std::string_view throwhit_umbrella_umbrellaShake = "throwhit_umbrella_umbrellaShake";
    static constexpr std::string_view throwhit_throwhitMiss = "throwhit_throwhitMiss";
    static constexpr std::string_view throwhit_throwhitMusic = "throwhit_throwhitMusic";
    static constexpr std::string_view throwhit_throwhitStrike = "throwhit_throwhitStrike";
    // The prefix is in the name only: the path to look up is "traygame_jump", and
    // "RS_traygame_jump" would be another key. It warns the caller that FindClip answers with the
    // set's next member, so two lookups may return different clips. Code that needs the same clip
    // twice should look it up once and keep the result.
    static constexpr std::string_view RS_traygame_jump = "traygame_jump";
    static constexpr std::string_view RS_traygame_landing = "traygame_landing";
    static constexpr std::string_view RS_traygame_yellow_barrel = "traygame_yellow_barrel";
    // The alphabet starts again here, going from yellow_barrel back to pick_element, because the
    // sets are listed before the sounds beside them.
    static constexpr std::string_view traygame_pick_element = "traygame_pick_element";
    static constexpr std::string_view traygame_rolling_boer = "traygame_rolling_boer";
    static constexpr std::string_view traygame_spike_barrel = "traygame_spike_barrel";
    static constexpr std::string_view trommel_bonus_doublenozzle = "trommel_bonus_doublenozzle";
    static constexpr std::string_view trommel_bonus_doublescore = "trommel_bonus_doublescore";
    static constexpr std::string_view trommel_bonus_pickup = "trommel_bonus_pickup";
    static constexpr std::string_view trommel_bonus_slow_time = "trommel_bonus_slow_time";
    static constexpr std::string_view trommel_boss_fight_begin = "trommel_boss_fight_begin";
    static constexpr std::string_view trommel_boss_fight_end = "trommel_boss_fight_end";
    // One of three paths that end in "rock_break". The others begin with "trommel_big" and
    // "trommel_rock", so a match on the ending alone cannot tell them apart.
    static constexpr std::string_view trommel_boss_rock_break = "trommel_boss_rock_break";
    static constexpr std::string_view trommel_result_bounce_appear = "trommel_result_bounce_appear";
    static constexpr std::string_view trommel_result_new_record_appear = "trommel_result_new_record_appear";
    static constexpr std::string_view trommel_result_score_counting = "trommel_result_score_counting";
    static constexpr std::string_view trommel_water_forcewave = "trommel_water_forcewave";
    static constexpr std::string_view trommel_water_idle = "trommel_water_idle";
    static constexpr std::string_view trommel_water_pressure = "trommel_water_pressure";
    // The text has no prefix here either. It is also the beginning of "trommel_rock_break", an
    // entry of its own, so a prefix search for it finds both. A set deals out every member before
    // it shuffles again: with three members, three lookups in one cycle give three different ones.
    static constexpr std::string_view RS_trommel_rock = "trommel_rock";
    static constexpr std::string_view trommel_big_rock_break = "trommel_big_rock_break";
    static constexpr std::string_view trommel_falling_rocks = "trommel_falling_rocks";
    static constexpr std::string_view trommel_music = "trommel_music";
    static constexpr std::string_view trommel_rock_break = "trommel_rock_break";
    static constexpr std::string_view trommel_rotation = "trommel_rotation";
    // The order starts again at g after the trommel group, as it would for sounds placed directly
    // under the root, after all the folders. An underscore therefore need not mark the end of a
    // folder, and splitting a path at its underscores is no sure way to find its parents.
    static constexpr std::string_view gui_close_window = "gui_close_window";
    static constexpr std::string_view gui_open_window = "gui_open_window";
    static constexpr std::string_view lobby_music = "lobby_music";
    static constexpr std::string_view logo_company = "logo_company";
    static constexpr std::string_view logo_game = "logo_game";
    // Here the word music comes first. Searching All for texts that end in "music", whatever the
    // case, finds seven and misses this one.
    static constexpr std::string_view music_race = "music_race";
    static constexpr std::string_view tournament_time_out = "tournament_time_out";
    // This is All[178], the last of the 179. A constant added after it becomes All[179] and needs
    // a size of 180. The texts are all different, so a walk over All meets each path once. Calling
    // FindClip on each during such a walk also takes one member from the current cycle of each of
    // the four random sets, which changes what they hand out next.
    static constexpr std::string_view tournament_win = "tournament_win";

    // Every constant, in declaration order.
    static constexpr std::array<std::string_view, 179> All = {
        citysmash_destructable_destructablebreak,
        citysmash_fireworks_fireworkBounce01,
        citysmash_fireworks_fireworkbounce02,
        citysmash_fireworks_fireworkExplosion01,
        citysmash_fireworks_fireworkExplosion02,
        citysmash_fireworks_fireworkMascotExplosion01,
        citysmash_fireworks_fireworkMascotExplosion02,
        citysmash_fireworks_fireworkMascotExplosion03,
        citysmash_fireworks_fireworkMascotExplosion04,
        citysmash_fireworks_fireworkshot,
        citysmash_fireworks_fireworktrail01,
        citysmash_fireworks_fireworktrail02,
        citysmash_citysmashGameOver,
        citysmash_citysmashLevelComplete,
        citysmash_citysmashMusic,
        citysmash_citysmashPlatAppear,
        citysmash_citysmashPlatDisappear,
        dropdown_PlatsAndHazards_dropdownElectricBuzz,
        dropdown_PlatsAndHazards_dropdownPlatBreak01,
        dropdown_PlatsAndHazards_dropdownPlatBreak02,
        dropdown_PlatsAndHazards_dropdownPlatCrash,
        dropdown_PlatsAndHazards_dropdownSpinnerSwoosh,
        dropdown_Walrus_dropdownBounce01,
        dropdown_Walrus_dropdownBounce02,
        dropdown_Walrus_dropdownBounce03,
        dropdown_Walrus_dropdownBounce04,
        dropdown_Walrus_dropdownBounce05,
        dropdown_Walrus_dropdownElectrocute01,
        dropdown_Walrus_dropdownElectrocute02,
        dropdown_Walrus_dropdownExplode,
        dropdown_Walrus_dropdownMeteor,
        dropdown_dropdownMusic,
        dropdown_dropdownPowerupScore,
        dropdown_dropdownPowerupSpecial,
        dropdown_dropdownPowerupTime,
        dunkmaster_ball_ballBounce,
        dunkmaster_ball_ballCheer,
        dunkmaster_ball_ballDeflate,
        dunkmaster_ball_ballFireStage01,
        dunkmaster_ball_ballFireStage02,
        dunkmaster_ball_ballFireStage03,
        dunkmaster_ball_ballRunning,
        dunkmaster_ball_ballSneakerScreech,
        dunkmaster_hoop_hoopBackboardHit,
        dunkmaster_hoop_hoopRimBounce,
        dunkmaster_hoop_hoopRimSwirl,
        dunkmaster_Score_ScoreNormal,
        dunkmaster_Score_ScoreSwish,
        dunkmaster_shotclock_shotclockBuzzer,
        dunkmaster_shotclock_shotclockTick,
        dunkmaster_shotclock_shotclockTickDanger,
        dunkmaster_SpringBoard_SpringBoardBounce,
        dunkmaster_dunkmasterMusic,
        farm_card_appear,
        farm_card_counter,
        farm_card_flight,
        farm_diamond_count,
        farm_diamond_fly,
        farm_diamond_up,
        farm_gold_bar,
        farm_gold_count,
        farm_gold_fly,
        farm_gold_up,
        farm_exp,
        minigame_life_lost,
        minigame_loose_jingle,
        minigame_start_challenge,
        minigame_start_practice,
        minigame_win_jingle,
        rolljump_booster_invulnerabilityBooster,
        rolljump_booster_scoreBooster,
        rolljump_booster_timeBooster,
        rolljump_bounce_boosterBounce,
        rolljump_bounce_normalBounce,
        rolljump_misc_blast,
        rolljump_misc_gameover,
        rolljump_misc_missed,
        rolljump_rolljumpMusic,
        roulette_loop,
        roulette_start,
        roulette_stop,
        roulette_tounge,
        shared_audience_audienceCheer01,
        shared_audience_audienceCheer02,
        shared_audience_audienceCheer03,
        shared_audience_audienceCheerLoop,
        shared_audience_audienceClapping,
        shared_audience_audienceDisappointed01,
        shared_audience_audienceDisappointed02,
        shared_audience_audienceDisappointed03,
        shared_audience_audienceDisappointed04,
        shared_audience_audienceDisappointed05,
        shared_audience_audienceDisappointed06,
        shared_audience_audienceDisappointed07,
        shared_chicken_chickenBoost,
        shared_chicken_chickenFall,
        shared_chicken_chickenHop01,
        shared_chicken_chickenHop02,
        shared_goose_gooseHit,
        shared_goose_gooseHonk01,
        shared_goose_gooseHonk02,
        shared_goose_gooseHonk03,
        shared_goose_gooseHonk04,
        shared_goose_gooseScream01,
        shared_goose_gooseScream02,
        shared_goose_gooseShuffle,
        shared_pickup_pickupItem01,
        shared_pickup_pickupItem02,
        shared_pickup_pickupItem03,
        shared_pinatas_pinatasAction,
        shared_pinatas_pinatasCheer,
        shared_pinatas_pinatasLaugh01,
        shared_pinatas_pinatasLaugh02,
        shared_pinatas_pinatasLaugh03,
        shared_pinatas_pinatasScream,
        shared_pinatas_pinatasWorry,
        shared_powerup_powerupScoreIn,
        shared_powerup_powerupScoreOut,
        shared_powerup_powerupSpecialIn,
        shared_powerup_powerupSpecialOut,
        shared_powerup_powerupTimeIn,
        shared_powerup_powerupTimeOut,
        survey_bonus_appear,
        survey_bonus_pickup,
        survey_card_disappear,
        survey_tap,
        throwhit_chef_chefChuckle,
        throwhit_chef_chefGrumble01,
        throwhit_chef_chefGrumble02,
        throwhit_chef_chefGrumble03,
        throwhit_chef_kitchenClatter,
        throwhit_knife_knifeHitSpecial,
        throwhit_knife_knifeHitSpecialBullseye,
        throwhit_knife_KnifeMagnetPull,
        throwhit_knife_knifePierce01,
        throwhit_knife_knifePierce02,
        throwhit_knife_KnifePierceSpecial,
        throwhit_knife_knifeWoosh01,
        throwhit_knife_knifeWoosh02,
        throwhit_knife_knifeWooshSpecial,
        throwhit_umbrella_umbrellaBreak,
        throwhit_umbrella_umbrellaMagnetHum,
        throwhit_umbrella_umbrellaShake,
        throwhit_throwhitMiss,
        throwhit_throwhitMusic,
        throwhit_throwhitStrike,
        RS_traygame_jump,
        RS_traygame_landing,
        RS_traygame_yellow_barrel,
        traygame_pick_element,
        traygame_rolling_boer,
        traygame_spike_barrel,
        trommel_bonus_doublenozzle,
        trommel_bonus_doublescore,
        trommel_bonus_pickup,
        trommel_bonus_slow_time,
        trommel_boss_fight_begin,
        trommel_boss_fight_end,
        trommel_boss_rock_break,
        trommel_result_bounce_appear,
        trommel_result_new_record_appear,
        trommel_result_score_counting,
        trommel_water_forcewave,
        trommel_water_idle,
        trommel_water_pressure,
        RS_trommel_rock,
        trommel_big_rock_break,
        trommel_falling_rocks,
        trommel_music,
        trommel_rock_break,
        trommel_rotation,
        gui_close_window,
        gui_open_window,
        lobby_music,
        logo_company,
        logo_game,
        music_race,
        tournament_time_out,
        tournament_win,
    };
};
