// The reward box as the player meets it: the message, one line per rewarded counter with its icon
// (the amount only from 2 on), the buttons the event labels, and a box without labels that can
// still be closed. Lines of one showing are gone before the next.

#include "tests/ui/MessageBoxTestKit.h"

#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"
#include "ui/RewardMessageBoxPopup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wnx::test {
namespace {

namespace Model = Lobby::Model::Generated;

// What the lobby's aggregate reward offers the box.
struct Summed {
    // Filled by counter name through dictionaryBalance, while Reward() takes a balance whose
    // counters are set as members.
    Model::AggregateBalance Balance;
};

class RewardMessageBoxTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        // The lines' icons come from this atlas. The sprites share one white texture, because
        // Lines() compares names and not pixels. CutTimer has no sprite here, which gives the
        // first test its line without an image.
        engine::Resources::RegisterAsset<engine::SpriteAtlas>("Atlases/UI", [] {
            auto atlas = std::make_unique<engine::SpriteAtlas>("UI");
            for (const char* name : {"ticket", "spin", "icon_gift", "Training_Ticket_2"})
                atlas->Add(engine::Sprite::Create(engine::Texture2D::WhiteTexture(), name));
            return atlas;
        });
    }

    // Labels and actions are matched by position: index 0 belongs to OkButton, index 1 to
    // CancelButton. Both lists may be empty, and the last test passes no labels at all.
    static std::shared_ptr<RewardInboxMessageEvent> Reward(Model::Balance balance, std::vector<std::string> labels,
                                                           std::vector<std::function<void()>> actions = {})
    {
        auto event = std::make_shared<RewardInboxMessageEvent>();
        event->text = "You won";
        event->buttonLabels = std::move(labels);
        auto reward = std::make_shared<Model::Reward>();
        reward->Id = 5;
        reward->Balance = balance;
        event->reward = std::move(reward);
        event->onComplete = std::move(actions);
        return event;
    }

    // The lines shown, as "sprite:count" ("-" for a hidden count, "none" for a hidden image).
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        engine::Transform* lines = manager->data.rewardPopup->data.layoutGroup.Get();
        for (RewardImageBox* line : lines->GetGameObject()->GetComponentsInChildren<RewardImageBox>(false)) {
            const engine::Image* image = line->rewardImage.Get();
            const bool shown = image->GetGameObject()->ActiveSelf() && image->GetSprite();
            const CustomText* count = line->countText.Get();
            out.push_back((shown ? image->GetSprite()->Name() : std::string("none")) + ":"
                          + (count->GetGameObject()->ActiveSelf() ? count->GetText() : std::string("-")));
        }
        return out;
    }
    int LineObjects() const { return manager->data.rewardPopup->data.layoutGroup->ChildCount(); }
};

TEST_F(RewardMessageBoxTest, EachCounterGetsALineWithItsIconAndItsAmountFromTwoOn)
{
    Model::Balance balance;
    balance.Ticket = 1;
    balance.Spin = 3;
    balance.FriendGift = 2;
    balance.TrainingTicket = 4;
    // An amount of 1 hides the count and the missing sprite hides the image, so this counter still
    // gets a line and reads "none:-".
    balance.CutTimer = 1;
    Post(Reward(balance, {"Collect"}));
    ASSERT_TRUE(UntilUp(kReward));
    EXPECT_EQ(Label(kReward, "Text"), "You won");
    // In the balance's member order; a counter without a sprite shows no image.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"none:-", "icon_gift:2", "spin:3", "ticket:-", "Training_Ticket_2:4"}));
    ASSERT_TRUE(Press(kReward, "OkButton"));
    ASSERT_TRUE(UntilNoBoxIsOpen());
    EXPECT_EQ(LineObjects(), 1) << "only the template stays under the layout";
}

TEST_F(RewardMessageBoxTest, AnAggregateShowsOnlyItsOwnCounters)
{
    Model::Balance balance;
    // Must not show up: once an aggregate is set, its counters replace those of the plain balance.
    balance.Spin = 9;
    auto event = Reward(balance, {"Collect"});
    Summed summed;
    // Ticket is named first here but the gift line is expected first, so the order follows the
    // balance's members and not this list. The single gift reads "icon_gift:-".
    summed.Balance.dictionaryBalance = {{"ticket", 6}, {"friendGift", 1}};
    event->aggregateReward = summed;
    // The aggregate is a type of this test, so the popup class has to be told which type to read
    // before the box is shown.
    RewardMessageBoxPopup::ReadAggregatesAs<Summed>();
    Post(event);
    ASSERT_TRUE(UntilUp(kReward));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"icon_gift:-", "ticket:6"}));
}

TEST_F(RewardMessageBoxTest, CancelRunsTheSecondActionAnswersFalseAndClearsTheLines)
{
    Model::Balance balance;
    balance.Ticket = 2;
    std::vector<std::string> ran;
    engine::Task<bool> answer = manager->data.rewardPopup->ShowPopup(
        manager, Reward(balance, {"Take", "Leave"}, {[&] { ran.push_back("ok"); }, [&] { ran.push_back("cancel"); }}));
    ASSERT_TRUE(UntilUp(kReward));
    EXPECT_EQ(Label(kReward, "OkButton"), "Take");
    EXPECT_EQ(Label(kReward, "CancelButton"), "Leave");
    ASSERT_TRUE(Press(kReward, "CancelButton"));
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_FALSE(answer.Result());
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    ASSERT_TRUE(UntilNoBoxIsOpen());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(LineObjects(), 1);
}

TEST_F(RewardMessageBoxTest, ABoxWithoutLabelsStillHasItsOkButton)
{
    Model::Balance balance;
    balance.Spin = 1;
    engine::Task<bool> answer = manager->data.rewardPopup->ShowPopup(manager, Reward(balance, {}));
    ASSERT_TRUE(UntilUp(kReward));
    EXPECT_FALSE(Shown(kReward, "CancelButton"));
    EXPECT_EQ(Label(kReward, "OkButton"), "OK");
    ASSERT_TRUE(Press(kReward, "OkButton"));
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_TRUE(answer.Result());
}

// A lone button stands in the middle; beside Cancel, OK goes back to its side, the two apart.
TEST_F(RewardMessageBoxTest, ALoneOkStandsInTheMiddleAndBesideCancelApartFromIt)
{
    RewardMessageBoxPopup* box = manager->data.rewardPopup.Get();
    auto centreX = [](engine::Button* button) {
        return dynamic_cast<engine::RectTransform*>(button->GetTransform())->AnchoredPosition().x;
    };
    Model::Balance balance;
    balance.Spin = 1;
    for (const std::vector<std::string>& labels :
         {std::vector<std::string>{"Collect"}, {"Take", "Leave"}, {"Collect"}}) {
        engine::Task<bool> answer = box->ShowPopup(manager, Reward(balance, labels));
        ASSERT_TRUE(UntilUp(kReward));
        const float ok = centreX(box->MessageBoxPopup::data.okButton.Get());
        if (labels.size() == 1) {
            EXPECT_EQ(ok, 0.f) << labels[0];
        } else {
            const float cancel = centreX(box->MessageBoxPopup::data.cancelButton.Get());
            EXPECT_GT(ok - cancel, 320.f) << "the two buttons stand apart";
        }
        ASSERT_TRUE(Press(kReward, "OkButton"));
        ASSERT_TRUE(UntilNoBoxIsOpen());
    }
}

} // namespace
} // namespace wnx::test
