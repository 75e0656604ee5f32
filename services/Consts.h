#pragma once
// Shop field names and the fragments that the store matches inside shop item and booster names
// (kept as fragments on purpose: "plit", not a whole word).

#include <string_view>

struct Consts {
    static constexpr std::string_view SHOP_TICKET_FIELD_NAME = "ticket";
    static constexpr std::string_view SHOP_TRAINING_TICKET_FIELD_NAME = "training_ticket";
    static constexpr std::string_view SHOP_SPIN_FIELD_NAME = "spin";
    static constexpr std::string_view OLD_SHOP_BOOSTER_IDENTIFIER_FIELD_NAME = "city";
    static constexpr std::string_view OLD_SHOP_ROULETTE_BOOSTER_INVULNERABILTY_PARTIAL_NAME = "tone";
    static constexpr std::string_view OLD_SHOP_BOOSTER_DOUBLE_SCORE_PARTIAL_NAME = "plit";
    static constexpr std::string_view OLD_SHOP_BOOSTER_TIMESLOW_PARTIAL_NAME = "uke";
    static constexpr std::string_view NEW_SHOP_BOOSTER_IDENTIFIER_FIELD_NAME = "universal";
    static constexpr std::string_view NEW_SHOP_ROULETTE_BOOSTER_INVULNERABILTY_PARTIAL_NAME = "nvulnerability";
    static constexpr std::string_view NEW_SHOP_BOOSTER_DOUBLE_SCORE_PARTIAL_NAME = "ouble";
    static constexpr std::string_view NEW_SHOP_BOOSTER_TIMESLOW_PARTIAL_NAME = "ime";
    static constexpr std::string_view SHOP_TEST_FIELD_NAME = "Test";
    static constexpr std::string_view SHOP_ADS_FIELD_NAME = "ads";
    static constexpr std::string_view SHOP_CONTINUE_TICKET = "ContinueTicket";
};
