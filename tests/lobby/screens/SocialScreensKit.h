#pragma once
// The social screens and the chest screens as a scene holds them, built in code over the lobby
// controllers of a logged-in player of the local test server: the gifting list with its row
// template, the gift counter, the chest icon and its view with the counters the rewards fly to.

#include "lobby/screens/MilestoneChests.h"
#include "lobby/screens/SocialGifting.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "lobby/shell/BalanceCounters.h"
#include "services/LocalizationManager.h"

#include "tests/ui/PopupKit.h"
#include "tests/lobby/logic/StoreTestSupport.h"
#include "tests/lobby/screens/StoreScreensKit.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Screens::test {

// The literal opens right at Key because the header row has to come first. A comma splits columns,
// so two commas in a row leave Desc empty. {0} marks an argument and D2 pads a number to two
// digits: 1, 5 and 9 put through time_left_with_h give 1:05:09.
inline constexpr std::string_view kSocialTerms = R"(Key,Type,Desc,English
SocialTab_Social_Button_Send,Text,,Send
SocialTab_Social_Button_Sent,Text,,Sent!
SocialTab_Social_Button_Sending,Text,,Sending...
SocialTab_Social_Button_Waiting,Text,,Waiting...
SocialTab_Social_No_Gift_Sent,Text,,No gift for {0}
SocialTab_Social_Gift,Text,,Gifts
SocialTab_Social_GiftTimer,Text,,Next gift
Button_OK,Text,,OK
default_nickname,Text,,Player {0}
d_time_span,Text,,d
h_time_span,Text,,h
m_time_span,Text,,m
s_time_span,Text,,s
milestone_title_,Text,,Milestone
milestone_title_gold,Text,,Gold milestone
milestone_reward_spin,Text,,Spins
milestone_reward_ticket,Text,,Tickets
time_left_with_h,Text,,{0}:{1:D2}:{2:D2}
time_left_with_m,Text,,{0}:{1:D2}
time_left_with_s,Text,,{0}s
)";

// The lobby's controllers of the store fixture, bound in a scene container with the screens.
class SocialScreensTest : public Logic::test::StoreTest {
protected:
    // Made of the object names that Open gives the root and the canvas. The closing slash lets a
    // test append a screen's name directly, as in SceneRoot/Canvas/Gifting.
    static constexpr std::string_view kRoot = "SceneRoot/Canvas/";

    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked about here before the rest builds on its results.
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
        // front() below needs at least one source, so an empty list is filled first.
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kSocialTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
    }
    void TearDown() override
    {
        // The container was bound to raw pointers of the fixture's controllers, so it goes before
        // the base tears those down. It is null when a test ended without calling Open.
        if (_container) _container->Dispose();
        StoreTest::TearDown();
    }

    // Another player of the server, named `nickname`, as a friend of the test's player.
    int AddFriend(const std::string& device, const std::string& nickname, const wnx::test::Json& extra = {})
    {
        int id = 0;
        Server().Login(device, &id);
        Server().Control("POST", "player", {{"playerId", id}, {"nickname", nickname}});
        wnx::test::Json friendEntry = {{"id", id}};
        // The default extra is a JSON null, not an object, and adds nothing. Its fields are
        // written after id, so an id in extra would replace the real one.
        if (extra.is_object())
            for (const auto& [key, value] : extra.items()) friendEntry[key] = value;
        Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", wnx::test::Json::array({friendEntry})}});
        return id;
    }
    void SetFriendGifts(int count)
    {
        // The ticket balance is sent along as 3, whatever the count is.
        Server().Control("POST", "player", {{"playerId", _playerId}, {"balance", {{"friendGift", count}, {"ticket", 3}}}});
    }

    // The scene: the controllers in its container, `build` adds the screens under the canvas.
    void Open(const std::function<void(engine::Transform*)>& build)
    {
        // Comes before the Bind calls, because they take the controllers' raw pointers as they are
        // at that moment.
        Start();
        auto* root = engine::GameObject::Create("SceneRoot");
        _container = root->AddComponent<MinigameCommons::DependancyContainer>();
        _container->Bind<Logic::StoreController>(_store.get());
        _container->Bind<Logic::RewardController>(_rewards.get());
        _container->Bind<Logic::UserController>(_user.get());
        _container->Bind<Logic::TimersController>(_timers.get());
        _container->Bind<Server::ServerTimeController>(_time.get());
        _container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetTransform()->SetParent(root->GetTransform(), false);
        // The screens are added before Load, Appropriate and DependancyStart, so the container
        // meets a complete tree. The callback may also bind further controllers here, still ahead
        // of Load.
        build(canvas->GetTransform());
        _container->Load();
        _container->Appropriate(root);
        _container->DependancyStart();
    }

    // The gifting list: "Gifting" with Banner, Content and a Row template (Name, Avatar, Send with
    // its SendText, SentText), and the counter "GiftCounter" (Label, Count).
    void BuildGifting(engine::Transform* canvas)
    {
        auto* panel = engine::UiFactory::CreateRect(canvas, "Gifting", {1080.f, 1400.f});
        auto* scroll = panel->GetGameObject()->AddComponent<engine::ScrollRect>();
        (void)scroll;
        gifting = panel->GetGameObject()->AddComponent<SocialGiftingScrollController>();
        gifting->data.inviteFriendsBanner = engine::UiFactory::CreateRect(panel, "Banner")->GetGameObject();
        gifting->data.contentRoot = engine::UiFactory::CreateRect(panel, "Content", {1080.f, 1200.f});
        auto* templates = engine::UiFactory::CreateRect(panel, "Templates");
        auto* row = engine::UiFactory::CreateRect(templates, "Row", {1000.f, 100.f});
        auto* item = row->GetGameObject()->AddComponent<SocialGiftingScrollItem>();
        item->data.playerName = PassLabel(row, "Name");
        item->data.playerAvatar = engine::UiFactory::CreateImage(row, "Avatar", {100.f, 100.f});
        item->data.sendButton = engine::UiFactory::CreateButton(row, "Send", "", {200.f, 80.f});
        item->data.sendText = PassLabel(item->data.sendButton->GetTransform(), "SendText");
        item->data.sentText = PassLabel(row, "SentText");
        gifting->data.itemsPrototype = item;
        templates->GetGameObject()->SetActive(false);

        auto* counterRect = engine::UiFactory::CreateRect(canvas, "GiftCounter", {300.f, 100.f});
        counter = counterRect->GetGameObject()->AddComponent<FriendGiftCounter>();
        counter->data.labelText = PassLabel(counterRect, "Label");
        counter->data.counterText = PassLabel(counterRect, "Count");
    }

    // The chest icon "Chest" (Root with Many and Counter, Button) and its view "ChestView"
    // (Content with Fade, Title, RewardName, the moving-point template) over the two counters.
    void BuildChests(engine::Transform* canvas)
    {
        auto* countersRoot = engine::UiFactory::CreateRect(canvas, "Counters", {1080.f, 200.f});
        auto counterOf = [&](auto* receptacle, const char* name) {
            auto* rect = engine::UiFactory::CreateRect(countersRoot, name, {100.f, 60.f});
            auto* component = rect->GetGameObject()->template AddComponent<std::remove_pointer_t<decltype(receptacle)>>();
            component->data._countLabel = PassLabel(rect, "Count");
            return component;
        };
        tickets = counterOf(tickets, "Tickets");
        spins = counterOf(spins, "Spins");

        auto* viewRect = engine::UiFactory::CreateRect(canvas, "ChestView", {1080.f, 1920.f});
        auto* content = engine::UiFactory::CreateRect(viewRect, "Content", {1080.f, 1920.f});
        MBTweenAnimation* animation = wnx::test::RealTimeFade(viewRect->GetGameObject(), 0.1f, content->GetGameObject());
        chestView = viewRect->GetGameObject()->AddComponent<CollectMilestoneRewardView>();
        chestView->data.showHideAnim = animation;
        chestView->data.fadeButton = engine::UiFactory::CreateButton(content, "Fade", "", {1080.f, 1920.f});
        chestView->data.milestoneTitle = PassLabel(content, "Title");
        chestView->data.milestoneReward = PassLabel(content, "RewardName");
        auto* center = engine::UiFactory::CreateRect(content, "Center");
        chestView->data.moveToCenterSettings.CenterPoint = center;
        chestView->data.movingPointsPrototype = MakeClaimPiece(content);

        auto* iconRect = engine::UiFactory::CreateRect(canvas, "Chest", {200.f, 200.f});
        chest = iconRect->GetGameObject()->AddComponent<ChallengeMilestoneRewardIndicator>();
        auto* iconRoot = engine::UiFactory::CreateRect(iconRect, "Root", {200.f, 200.f});
        chest->data.viewRoot = iconRoot->GetGameObject();
        chest->data.manyRewardsIndicator = engine::UiFactory::CreateRect(iconRoot, "Many")->GetGameObject();
        chest->data.rewardsCounter = PassLabel(iconRoot, "Counter");
        chest->data.button = engine::UiFactory::CreateButton(iconRoot, "Button", "", {200.f, 200.f});
        chest->data.movingPointsStart = iconRoot;
        chestView->data.indicator = chest;
    }

    MinigameCommons::DependancyContainer* _container = nullptr;
    // These screen pointers are not owned; the components belong to the scene's objects. They stay
    // null unless the callback given to Open runs the matching builder: gifting and counter come
    // from BuildGifting, the others from BuildChests.
    SocialGiftingScrollController* gifting = nullptr;
    FriendGiftCounter* counter = nullptr;
    ChallengeMilestoneRewardIndicator* chest = nullptr;
    CollectMilestoneRewardView* chestView = nullptr;
    Lobby::Shell::TicketsCountBehaviour* tickets = nullptr;
    Lobby::Shell::SpinsCountBehaviour* spins = nullptr;
};

} // namespace Lobby::Screens::test
