#include "lobby/screens/FriendsLeaderboard.h"

#include "engine/core/GameObject.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/UserController.h"

namespace Lobby::Screens {

void FriendsLeaderboardScrollController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                              rx::CompositeDisposable* lifetime)
{
    run_.challengesController = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    run_.userController = container ? container->GetService<Logic::UserController>() : nullptr;
    run_.selectedChallengeController =
        run_.challengesController ? run_.challengesController->GetChallengeController("daily") : nullptr;
    if (!run_.selectedChallengeController || !lifetime) return;
    const engine::Ref<FriendsLeaderboardScrollController> self(this);
    run_.selectedChallengeController->FriendsLeaderboard()
        .Subscribe([self](const LeaderboardPointer& leaderboard) {
            if (FriendsLeaderboardScrollController* list = self.Get()) {
                engine::Task<> rebuild = list->Rebuild(leaderboard);
                rebuild.Forget();
            }
        })
        .AddTo(*lifetime);
}

engine::Task<> FriendsLeaderboardScrollController::Rebuild(LeaderboardPointer leaderboard)
{
    const engine::Ref<FriendsLeaderboardScrollController> self(this);
    const int rebuild = ++run_.rebuild;
    // The friendships are asked for before each rebuild, as the board is shown after them; they
    // are neither shown nor logged.
    if (run_.userController) {
        engine::Task<std::optional<std::vector<Model::Generated::Friendship>>> friends =
            run_.userController->GetAllFriends();
        const auto friendships = co_await std::move(friends);
        (void)friendships;
    }
    if (!self || rebuild != run_.rebuild) co_return;
    for (const auto& row : run_.scrollEntries)
        if (LeaderboardScrollItem* item = row.Get()) engine::Object::Destroy(item->GetGameObject());
    run_.scrollEntries.clear();
    LeaderboardScrollItem* prototype = data.itemsPrototype.Get();
    engine::Transform* content = data.contentRoot.Get();
    if (!leaderboard || !prototype || !content) co_return;
    for (const LeaderboardUser& entry : leaderboard->List) {
        engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), content, false);
        copy->GetTransform()->SetLocalPosition(glm::vec3(0.f));
        copy->SetActive(true);
        auto* item = copy->GetComponent<LeaderboardScrollItem>();
        if (!item) continue;
        item->SetUser(entry, true);
        run_.scrollEntries.push_back(item);
    }
}

} // namespace Lobby::Screens
