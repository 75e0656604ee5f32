/*
 * Gives translation terms compile-time names, so a mistyped constant fails to build instead of
 * missing a lookup at run time. Each constant views a string literal, which lives for the whole
 * run, and All gathers the same views for code that walks over them. The value, not the
 * identifier, is what a lookup needs, and for some constants the two differ. A key that is added
 * or removed has to change both among the declarations and in All.
 */
#pragma once
// Fixed term keys of the message boxes, reward popup, notifications, terms screen, purchase errors
// and booster names. Ten of them hold only the part after a prefix that their text operation adds
// ("Error_", "OnlineMessage_", "universal_booster_").

#include <array>
#include <string_view>

// The size of All is written out as 61. A longer list does not compile, but a shorter one does and
// leaves empty views at the end, so the number must follow the list. One more key means a
// constant, an entry and the size 62.
struct LocalizationKeys {
    // From here to Error_RewardHashFailed the identifier and the value are the same text. Renaming
    // only the constant keeps the term; editing the literal changes which term is looked up.
    static constexpr std::string_view Button_Retry = "Button_Retry";
    static constexpr std::string_view Button_Quit = "Button_Quit";
    static constexpr std::string_view Button_OK = "Button_OK";
    // The platform is part of the term, and nothing here chooses by platform; that is left to the
    // code using the key.
    static constexpr std::string_view Android_RateUsText = "Android_RateUsText";
    static constexpr std::string_view Android_RateUsButton = "Android_RateUsButton";
    static constexpr std::string_view Android_LaterButton = "Android_LaterButton";
    // Six terms in Local and Remote pairs: a message, an old user and a new user. A change to one
    // side of a pair usually concerns its partner.
    static constexpr std::string_view Local_User_Profile_Conflict_Message = "Local_User_Profile_Conflict_Message";
    static constexpr std::string_view Remote_User_Profile_Conflict_Message = "Remote_User_Profile_Conflict_Message";
    static constexpr std::string_view Local_User_Profile_Conflict_Old_User = "Local_User_Profile_Conflict_Old_User";
    static constexpr std::string_view Remote_User_Profile_Conflict_Old_User = "Remote_User_Profile_Conflict_Old_User";
    static constexpr std::string_view Local_User_Profile_Conflict_New_User = "Local_User_Profile_Conflict_New_User";
    static constexpr std::string_view Remote_User_Profile_Conflict_New_User = "Remote_User_Profile_Conflict_New_User";
    // This and the next four values already contain "Error_", so they must be looked up as they
    // are. Adding the prefix again would turn this one into "Error_Error_QuitGame".
    static constexpr std::string_view Error_QuitGame = "Error_QuitGame";
    static constexpr std::string_view Error_Roulette_Timeout = "Error_Roulette_Timeout";
    static constexpr std::string_view Error_Roulette_SpinResult = "Error_Roulette_SpinResult";
    static constexpr std::string_view Error_Roulette_SpinFailed = "Error_Roulette_SpinFailed";
    static constexpr std::string_view Error_Reconnecting = "Error_Reconnecting";
    static constexpr std::string_view PauseDialog_Message = "PauseDialog_Message";
    // A term of its own, apart from Error_QuitGame. Passed to an operation that adds "Error_", it
    // would yield that other term.
    static constexpr std::string_view QuitGame = "QuitGame";
    static constexpr std::string_view Reward_Popup_Message = "Reward_Popup_Message";
    static constexpr std::string_view Reward_Popup_Message_From = "Reward_Popup_Message_From";
    static constexpr std::string_view Reward_Popup_Collect_Message = "Reward_Popup_Collect_Message";
    static constexpr std::string_view Button_Reward_Popup_Collect = "Button_Reward_Popup_Collect";
    static constexpr std::string_view Reward_Popup_Message_Friend_Gift_Received = "Reward_Popup_Message_Friend_Gift_Received";
    static constexpr std::string_view Reward_Popup_Message_Invite_Accepted = "Reward_Popup_Message_Invite_Accepted";
    // Single and multiple are two separate terms; no rule for choosing between them is kept here.
    static constexpr std::string_view Reward_Popup_Message_Invite_Single = "Reward_Popup_Message_Invite_Single";
    static constexpr std::string_view Reward_Popup_Message_Invite_Multiple = "Reward_Popup_Message_Invite_Multiple";
    static constexpr std::string_view Reward_Popup_Collect_Message_Invite = "Reward_Popup_Collect_Message_Invite";
    static constexpr std::string_view Button_Reward_Popup_Collect_Invite = "Button_Reward_Popup_Collect_Invite";
    static constexpr std::string_view Reward_Popup_Message_Smart_Link = "Reward_Popup_Message_Smart_Link";
    // This key is the next one plus "_Bottom", so a search by prefix for the shorter key finds
    // both; compare whole keys.
    static constexpr std::string_view Reward_Popup_Message_SocialGift_Bottom = "Reward_Popup_Message_SocialGift_Bottom";
    static constexpr std::string_view Reward_Popup_Message_SocialGift = "Reward_Popup_Message_SocialGift";
    static constexpr std::string_view Button_Reward_Popup_Collect_SocialGift = "Button_Reward_Popup_Collect_SocialGift";
    static constexpr std::string_view BlankFriendName = "BlankFriendName";
    static constexpr std::string_view SocialTab_Social_GiftTimer = "SocialTab_Social_GiftTimer";
    static constexpr std::string_view SocialTab_Social_Gift = "SocialTab_Social_Gift";
    static constexpr std::string_view ChallengeFinished_Notification_Text = "ChallengeFinished_Notification_Text";
    static constexpr std::string_view ChallengeFinished_Notification_Button = "ChallengeFinished_Notification_Button";
    // Holds its prefix in full, unlike the two purchase keys that follow.
    static constexpr std::string_view Error_RewardHashFailed = "Error_RewardHashFailed";
    // The identifier shows the finished term, the value only its tail: "Error_" plus
    // "PURCHASE_FAILED" gives "Error_PURCHASE_FAILED". Looked up directly, the value would name a
    // different term. The same holds for the reason key below.
    static constexpr std::string_view Error_PURCHASE_FAILED = "PURCHASE_FAILED";
    static constexpr std::string_view Error_PURCHASE_FAILED_REASON = "PURCHASE_FAILED_REASON";
    // The offline terms are complete, with "OfflineMessage_" inside the value. They must not be
    // treated like the online ones below, although the identifiers look alike.
    static constexpr std::string_view OfflineMessage_notifications_logged_in_first_time_24 = "OfflineMessage_notifications_logged_in_first_time_24";
    static constexpr std::string_view OfflineMessage_notifications_logged_in_first_time_48 = "OfflineMessage_notifications_logged_in_first_time_48";
    // For this and the next four, "OnlineMessage_" is added later: the finished term here is
    // "OnlineMessage_notifications_invite_friend_reminder". Writing the prefix into the literal as
    // well would double it.
    static constexpr std::string_view OnlineMessage_notifications_invite_friend_reminder = "notifications_invite_friend_reminder";
    static constexpr std::string_view OnlineMessage_notifications_weekly_leaderboard_status_change = "notifications_weekly_leaderboard_status_change";
    static constexpr std::string_view OnlineMessage_notifications_daily_leaderboard_status_change = "notifications_daily_leaderboard_status_change";
    static constexpr std::string_view OnlineMessage_notifications_daily_tournament_ending_top_position = "notifications_daily_tournament_ending_top_position";
    static constexpr std::string_view OnlineMessage_notifications_weekly_tournament_ending_top_position = "notifications_weekly_tournament_ending_top_position";
    // Complete again: "NetworkError_" belongs to the value, and is not the "Error_" prefix added
    // to the purchase keys.
    static constexpr std::string_view NetworkError_GameCenter = "NetworkError_GameCenter";
    static constexpr std::string_view NetworkError_GooglePlay = "NetworkError_GooglePlay";
    // The "_V2" is part of the term, and no key without it is listed here.
    static constexpr std::string_view TermsAndConditions_FullTermsText_V2 = "TermsAndConditions_FullTermsText_V2";
    static constexpr std::string_view TermsAndConditions_Android_Company = "TermsAndConditions_Android_Company";
    static constexpr std::string_view TermsAndConditions_IOS_Company = "TermsAndConditions_IOS_Company";
    // For the three booster keys the identifier does not show the term. "universal_booster_" plus
    // "timeslow" gives "universal_booster_timeslow", so search for the value when tracing a
    // translation.
    static constexpr std::string_view UNIVERSAL_BOOSTER_LOCALIZATION_TIMESLOW_COMPLETE_NAME = "timeslow";
    static constexpr std::string_view UNIVERSAL_BOOSTER_LOCALIZATION_INVULNERABILITY_COMPLETE_NAME = "invulnerability";
    static constexpr std::string_view UNIVERSAL_BOOSTER_LOCALIZATION_DOUBLSCORE_COMPLETE_NAME = "doublescore";
    // From here to the end, identifier and value match again and no prefix is added.
    static constexpr std::string_view Social_ComingSoon = "Social_ComingSoon";
    static constexpr std::string_view AdminName = "AdminName";
    static constexpr std::string_view TG_Boosted_hint = "TG_Boosted_hint";
    static constexpr std::string_view TG_NotBoosted_hint = "TG_NotBoosted_hint";
    // The last declared key is also the last entry of All; a key added after it belongs at the end
    // of both to keep the orders equal.
    static constexpr std::string_view TG_Boosted_Premium_hint = "TG_Boosted_Premium_hint";

    // Every constant, in declaration order.
    static constexpr std::array<std::string_view, 61> All{
        Button_Retry,
        Button_Quit,
        Button_OK,
        Android_RateUsText,
        Android_RateUsButton,
        Android_LaterButton,
        Local_User_Profile_Conflict_Message,
        Remote_User_Profile_Conflict_Message,
        Local_User_Profile_Conflict_Old_User,
        Remote_User_Profile_Conflict_Old_User,
        Local_User_Profile_Conflict_New_User,
        Remote_User_Profile_Conflict_New_User,
        Error_QuitGame,
        Error_Roulette_Timeout,
        Error_Roulette_SpinResult,
        Error_Roulette_SpinFailed,
        Error_Reconnecting,
        PauseDialog_Message,
        QuitGame,
        Reward_Popup_Message,
        Reward_Popup_Message_From,
        Reward_Popup_Collect_Message,
        Button_Reward_Popup_Collect,
        Reward_Popup_Message_Friend_Gift_Received,
        Reward_Popup_Message_Invite_Accepted,
        Reward_Popup_Message_Invite_Single,
        Reward_Popup_Message_Invite_Multiple,
        Reward_Popup_Collect_Message_Invite,
        Button_Reward_Popup_Collect_Invite,
        Reward_Popup_Message_Smart_Link,
        Reward_Popup_Message_SocialGift_Bottom,
        Reward_Popup_Message_SocialGift,
        Button_Reward_Popup_Collect_SocialGift,
        BlankFriendName,
        SocialTab_Social_GiftTimer,
        SocialTab_Social_Gift,
        ChallengeFinished_Notification_Text,
        ChallengeFinished_Notification_Button,
        Error_RewardHashFailed,
        Error_PURCHASE_FAILED,
        Error_PURCHASE_FAILED_REASON,
        OfflineMessage_notifications_logged_in_first_time_24,
        OfflineMessage_notifications_logged_in_first_time_48,
        OnlineMessage_notifications_invite_friend_reminder,
        OnlineMessage_notifications_weekly_leaderboard_status_change,
        OnlineMessage_notifications_daily_leaderboard_status_change,
        OnlineMessage_notifications_daily_tournament_ending_top_position,
        OnlineMessage_notifications_weekly_tournament_ending_top_position,
        NetworkError_GameCenter,
        NetworkError_GooglePlay,
        TermsAndConditions_FullTermsText_V2,
        TermsAndConditions_Android_Company,
        TermsAndConditions_IOS_Company,
        UNIVERSAL_BOOSTER_LOCALIZATION_TIMESLOW_COMPLETE_NAME,
        UNIVERSAL_BOOSTER_LOCALIZATION_INVULNERABILITY_COMPLETE_NAME,
        UNIVERSAL_BOOSTER_LOCALIZATION_DOUBLSCORE_COMPLETE_NAME,
        Social_ComingSoon,
        AdminName,
        TG_Boosted_hint,
        TG_NotBoosted_hint,
        TG_Boosted_Premium_hint,
    };
};
