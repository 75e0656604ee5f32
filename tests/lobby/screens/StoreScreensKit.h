#pragma once
// The store's screens as a scene holds them, from the product's builders: the Shop part's view,
// the purchase overlay and the counters the pieces fly to, under one "StoreScreens" rect.

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/ui/BoostersCollectBar.h"
#include "frame/ui/MovingPointKinds.h"
#include "lobby/screens/StoreProceedingsView.h"
#include "lobby/screens/StoreScreens.h"
#include "lobby/screens/StoreView.h"
#include "lobby/shell/BalanceCounters.h"

#include <string>

namespace Lobby::Screens::test {

inline StoreItemView* MakeStoreCard(engine::Transform* parent, const std::string& name)
{
    return BuildStoreCard(parent, name);
}
inline engine::GameObject* MakeClaimPiece(engine::Transform* parent) { return BuildClaimPiece(parent); }

// The screens of a scene that sells, under `canvas`; the caller adopts `root` into its container.
struct StoreScreens {
    engine::RectTransform* root = nullptr;
    StoreView* store = nullptr;
    StoreProceedingsView* proceedings = nullptr;
    Lobby::Shell::TicketsCountBehaviour* tickets = nullptr;
    Lobby::Shell::TrainingTicketsCountBehaviour* training = nullptr;
    Lobby::Shell::SpinsCountBehaviour* spins = nullptr;
    BoostersCollectBar* boosters = nullptr;

    // `withStoreView`: the Shop part's card view too (a minigame scene holds only the overlay).
    void Build(engine::Transform* canvas, bool withStoreView = true)
    {
        root = engine::UiFactory::CreateRect(canvas, "StoreScreens", {1080.f, 1920.f});
        const StoreCounters counters = BuildStoreCounters(root);
        tickets = counters.tickets;
        training = counters.training;
        spins = counters.spins;
        boosters = counters.boosters;
        if (withStoreView) store = BuildStoreView(root);
        proceedings = BuildStoreProceedings(root);
    }
};

} // namespace Lobby::Screens::test
