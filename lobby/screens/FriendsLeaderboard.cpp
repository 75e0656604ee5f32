/*
 * Fills a scroll list with the rows of the daily challenge's friends board. The setup step
 * subscribes to the challenge controller's board, and each published value starts a Rebuild that
 * is not waited for. Several rebuilds can therefore be pending at once, and a shared counter
 * decides which of them may touch the rows.
 */
#include "lobby/screens/FriendsLeaderboard.h"

#include "engine/core/GameObject.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/UserController.h"

namespace Lobby::Screens {

void FriendsLeaderboardScrollController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                              rx::CompositeDisposable* lifetime)
{
    _challengesController = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    _userController = container ? container->GetService<Logic::UserController>() : nullptr;
    _selectedChallengeController = _challengesController ? _challengesController->GetChallengeController("daily") : nullptr;
    // Without the daily challenge's controller or a lifetime to hold the subscription, nothing is
    // subscribed and the list stays as it is.
    if (!_selectedChallengeController || !lifetime) return;
    const engine::Ref<FriendsLeaderboardScrollController> self(this);
    _selectedChallengeController->FriendsLeaderboard()
        .Subscribe([self](const LeaderboardPointer& leaderboard) {
            if (FriendsLeaderboardScrollController* list = self.Get()) {
                engine::Task<> rebuild = list->Rebuild(leaderboard);
                rebuild.Forget();
            }
        })
        .AddTo(*lifetime);
}

// The board is taken by value because the coroutine still needs it after its wait, when the
// subscriber's reference may no longer be valid.
engine::Task<> FriendsLeaderboardScrollController::Rebuild(LeaderboardPointer leaderboard)
{
    const engine::Ref<FriendsLeaderboardScrollController> self(this);
    const int rebuild = ++_rebuild;
    // The friendships are asked for before each rebuild, as the board is shown after them; they
    // are neither shown nor logged.
    if (_userController) {
        engine::Task<std::optional<std::vector<Model::Generated::Friendship>>> friends = _userController->GetAllFriends();
        const auto friendships = co_await std::move(friends);
        (void)friendships;
    }
    // The list may be gone after the wait, so self is tested before the member is read. If board A
    // took number 1 and board B took 2 meanwhile, A finds 1 != 2 and leaves the rows alone.
    if (!self || rebuild != _rebuild) co_return;
    for (const auto& row : _scrollEntries)
        if (LeaderboardScrollItem* item = row.Get()) engine::Object::Destroy(item->GetGameObject());
    _scrollEntries.clear();
    LeaderboardScrollItem* prototype = _itemsPrototype.Get();
    engine::Transform* content = _contentRoot.Get();
    // This check follows the clearing, so a null board leaves an empty list rather than the
    // previous rows.
    if (!leaderboard || !prototype || !content) co_return;
    for (const LeaderboardUser& entry : leaderboard->List) {
        engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), content, false);
        copy->GetTransform()->SetLocalPosition(glm::vec3(0.f));
        copy->SetActive(true);
        auto* item = copy->GetComponent<LeaderboardScrollItem>();
        if (!item) continue;
        item->SetUser(entry, true);
        _scrollEntries.push_back(item);
    }
}

} // namespace Lobby::Screens
