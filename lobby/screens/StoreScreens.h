#pragma once
// The store's screens as a scene holds them, built in code: the store card (price, old price,
// title, comment, one reward display, buy), the Shop part's view with its four category boxes,
// the purchase overlay with its flying piece, and the counters the pieces fly to in a scene that
// has none of its own. Every fade runs on real time, so the screens also work over a frozen run.

#include "ui/PopupBuilders.h"

#include <string>

class BoostersCollectBar;
namespace Lobby::Shell {
struct LobbyLayout;
class TicketsCountBehaviour;
class TrainingTicketsCountBehaviour;
class SpinsCountBehaviour;
} // namespace Lobby::Shell

namespace Lobby::Screens {

class StoreItemView;
class StoreView;
class StoreProceedingsView;

using MinigameCommons::PassLabel;
using MinigameCommons::RealTimeFade;

// A card named `name` under `parent`: Price, OldPrice, Title, Comment, Display/Count, Buy.
StoreItemView* BuildStoreCard(engine::Transform* parent, const std::string& name);
// The one flying piece the overlay copies, with a look for every counter of the store.
engine::GameObject* BuildClaimPiece(engine::Transform* parent);
// "Shop": the status line, the bottom border, the boxes Packs, TicketsBox, SpinsBox, BoostersBox
// and the hidden card templates.
StoreView* BuildStoreView(engine::Transform* parent);
// "Proceedings": the busy indicator, the full-screen tap ("Content/Fade"), the piece's name.
StoreProceedingsView* BuildStoreProceedings(engine::Transform* parent);

struct StoreCounters {
    Lobby::Shell::TicketsCountBehaviour* tickets = nullptr;
    Lobby::Shell::TrainingTicketsCountBehaviour* training = nullptr;
    Lobby::Shell::SpinsCountBehaviour* spins = nullptr;
    BoostersCollectBar* boosters = nullptr;
};
// "Tickets", "TrainingTickets", "Spins" (each with its "Count") and "Boosters".
StoreCounters BuildStoreCounters(engine::Transform* parent);

// The lobby's store: the view on the Shop part, the purchase overlay above the whole screen.
void HangStoreScreens(const Lobby::Shell::LobbyLayout& layout);

} // namespace Lobby::Screens
