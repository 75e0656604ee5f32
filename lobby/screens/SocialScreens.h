#pragma once
// The lobby's offer, chest and social screens, built in code on the shell's layout: the Social
// part (invite button and popup, gift counter, gifting list) in place of the shell's placeholder,
// the referral controller, the milestone chest icon with its view, and the special-offer places
// (shop card, offer button, popup) with the display templates the offers name.

#include <string_view>

namespace engine {
class Transform;
}
namespace Lobby::Shell {
struct LobbyLayout;
}

namespace Lobby::Screens {

class InviteFriendsPopup;

class SocialScreens {
public:
    // The display templates an offer's "ShopVisual", "ButtonVisual" and "PopupVisual" may name.
    static constexpr std::string_view ShopOfferPath = "Prefabs/SpecialOffers/ShopOffer";
    static constexpr std::string_view ButtonOfferPath = "Prefabs/SpecialOffers/ButtonOffer";
    static constexpr std::string_view PopupOfferPath = "Prefabs/SpecialOffers/PopupOffer";

    // Registers the templates that are not registered yet.
    static void RegisterPrefabs();
    static void Hang(const Shell::LobbyLayout& layout);
    // The invite popup "InviteFriendsPopup" under `canvas`: Content with Close and Lines, one line
    // per channel ("InviteFriendsLineItem_<channel>" with Logo, Label and Invite).
    static InviteFriendsPopup* BuildInvitePopup(engine::Transform* canvas);
};

} // namespace Lobby::Screens
