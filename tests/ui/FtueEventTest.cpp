#include "ui/FtueEvent.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/MainEventHandler.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Ftue {
namespace {

// Event that tells the steps, through the main stream, whether tips are off; true means off.
class Switch final : public IToggleAllFtueEvent {
public:
    explicit Switch(bool disabled) : _disabled(disabled) {}
    bool FtueEventsDisabled() const override { return _disabled; }

private:
    bool _disabled;
};

class FtueEventTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::PlayerPrefs::SetDataFolder(DataDir()));
        ASSERT_TRUE(MainEventHandler::Initialize());
        FtueManager::SetFtueDisabledByUser(false);
        subscription = MainEventHandler::EventStream<IMainEvent>().Subscribe([this](const std::shared_ptr<IMainEvent>& e) {
            if (auto* step = dynamic_cast<FtueEvent*>(e.get())) shown.push_back(step);
            if (auto* record = dynamic_cast<FtueAnalyticsEvent*>(e.get())) records.push_back(record->analyticsEvent);
        });
    }
    void TearDown() override
    {
        subscription.Dispose();
        FtueManager::SetFtueDisabledByUser(false);
        engine::PlayerPrefs::Close();
        EngineTest::TearDown();
    }
    DialogFtueEvent* Step(bool opensOnItsOwn = true)
    {
        return Inactive(opensOnItsOwn);
    }
    // Not awake yet: it wakes when first activated.
    static DialogFtueEvent* Inactive(bool opensOnItsOwn = true)
    {
        engine::GameObject* go = engine::GameObject::Create("Step");
        go->SetActive(false);
        auto* step = go->AddComponent<DialogFtueEvent>();
        step->data.opensOnSelfActive = opensOnItsOwn;
        return step;
    }
    static int FramesForDelay() { return wnx::test::FramesIn(0.2) + 2; }

    rx::Disposable subscription;
    std::vector<FtueEvent*> shown;
    std::vector<FtueAnalyticsEvent::AnalyticsEvent> records;
};

TEST_F(FtueEventTest, AStepDisplaysOnceAfterItsDelayAndNeverWithTipsOff)
{
    DialogFtueEvent* step = Step();
    step->OnDisplayCheck();
    EXPECT_TRUE(shown.empty()) << "shown before its delay";
    Frames(FramesForDelay());
    ASSERT_EQ(shown, std::vector<FtueEvent*>{step});
    EXPECT_TRUE(step->GetGameObject()->ActiveSelf());
    step->OnDisplayCheck();
    Frames(FramesForDelay());
    EXPECT_EQ(shown.size(), 1u) << "a step shows once per scene";

    DialogFtueEvent* other = Step();
    // With tips off, neither the check nor a direct Display may show the step, and it must not
    // count as created either.
    FtueManager::SetFtueDisabledByUser(true);
    other->OnDisplayCheck();
    other->Display();
    Frames(FramesForDelay());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(other->AlreadyCreated());

    DialogFtueEvent* passive = Step(false);
    // Tips are on again here, so the only thing holding this step back is its own setting.
    FtueManager::SetFtueDisabledByUser(false);
    passive->OnDisplayCheck();
    Frames(FramesForDelay());
    EXPECT_EQ(shown.size(), 1u) << "a step that does not open by itself waits to be shown";
}

TEST_F(FtueEventTest, TurningTipsBackOnOffersEveryAwakeStepAgain)
{
    DialogFtueEvent* step = Step();
    // No frame runs between waking and the off switch, so a display started by waking would still
    // be inside its delay when tips go off.
    step->GetGameObject()->SetActive(true);
    MainEventHandler::AddToEventStream(std::make_shared<Switch>(true));
    Frames(FramesForDelay());
    EXPECT_TRUE(shown.empty());
    MainEventHandler::AddToEventStream(std::make_shared<Switch>(false));
    Frames(FramesForDelay());
    EXPECT_EQ(shown, std::vector<FtueEvent*>{step});
}

TEST_F(FtueEventTest, TheActionClickPostsTheStepsAnalyticsEventAsItIsThen)
{
    DialogFtueEvent* step = Inactive();
    step->data.ftueAnalyticsEvent = FtueAnalyticsEvent::AnalyticsEvent::FirstFreeSpin;
    step->GetGameObject()->SetActive(true);
    step->data.ftueAnalyticsEvent = FtueAnalyticsEvent::AnalyticsEvent::FirstPremiumSpin;
    step->onViewClickAdditionalEvents.Invoke();
    EXPECT_EQ(records, std::vector<FtueAnalyticsEvent::AnalyticsEvent>{FtueAnalyticsEvent::AnalyticsEvent::FirstPremiumSpin});
}

TEST_F(FtueEventTest, ShownFlagsAndKeysAreWrittenAsTheServerAndTheStoreKnowThem)
{
    FtueManager::SaveFtueData("Step1", false);
    // The stored number is the reverse of the argument: false is written as 1 and true as 0. The
    // default of -1 tells a missing key from either.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FTUEStep1", -1), 1);
    FtueManager::SaveFtueData("Step1", true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FTUEStep1", -1), 0);
    // The name sits between a fixed prefix and suffix, so an analytics key cannot be mistaken for
    // the plain flag key of the same name.
    EXPECT_EQ(FtueManager::AnalyticsEventKey("FirstFreeSpin"), "FTUEFirstFreeSpinANALYTICSEVENT");
    EXPECT_EQ(FtueGift::ToString(FtueGift::FTUEKeyType::Ticket_To_Continue_Premium), "Ticket_To_Continue_Premium");
    EXPECT_EQ(FtueGift::ToString(FtueGift::FTUEKeyType::None), "");
    EXPECT_EQ(FtueAnalyticsEvent::ToString(FtueAnalyticsEvent::AnalyticsEvent::FirstSendGiftOpen), "FirstSendGiftOpen");
}

} // namespace
} // namespace Ftue
