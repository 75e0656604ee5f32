#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "ui/FtueEvent.h"
#include "lobby/shell/MainUIView.h"
#include "services/AnalyticsAggregator.h"

#include "tests/lobby/shell/LobbyTestKit.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lobby::Shell::test {
namespace {

// A part that tells its hooks; its dialog step counts the checks.
class ProbePart : public MainUIViewPart {
public:
    std::vector<std::string>* log = nullptr;
    void OnHided() override { log->push_back("hided " + std::string(PartTypeName(PartType()))); }
    void OnAppeared() override
    {
        log->push_back("appeared " + std::string(PartTypeName(PartType())));
        // The base call keeps the part's own work on appearing; the override only puts its log
        // entry ahead of it.
        MainUIViewPart::OnAppeared();
    }
};
class CountingStep : public Ftue::DialogFtueEvent {
public:
    // The override below does not call its base, so a check raises this number and has no other
    // effect.
    int checks = 0;
    void OnDisplayCheck() override { ++checks; }
};

class MainUIViewTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        analytics.WithAdapter(std::make_shared<RecordingAdapter>(events));
        container = engine::GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind(&analytics);
        auto* canvas = engine::UiFactory::CreateCanvas("Canvas");
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "MainView", {1080.f, 1920.f});
        rect->SetAnchoredPosition({10.f, 20.f});
        view = rect->GetGameObject()->AddComponent<MainUIView>();
        for (PartTypes type : {PartTypes::Shop, PartTypes::Spin, PartTypes::Game, PartTypes::Leaders, PartTypes::Social}) {
            auto* partRect = engine::UiFactory::CreateRect(rect, std::string(PartTypeName(type)), {1080.f, 1920.f});
            auto* part = partRect->GetGameObject()->AddComponent<ProbePart>();
            part->partData.partType = type;
            part->log = &log;
        }
        auto* stepObject = engine::GameObject::Create("Step", rect->GetChild(2));
        stepObject->SetActive(false);
        step = stepObject->AddComponent<CountingStep>();
        container->Appropriate(rect->GetGameObject());
    }
    void TearDown() override
    {
        container->Dispose();
        analytics.Dispose();
        EngineTest::TearDown();
    }

    Analytics::AnalyticsAggregator analytics;
    std::vector<SentEvent> events;
    std::vector<std::string> log;
    MinigameCommons::DependancyContainer* container = nullptr;
    MainUIView* view = nullptr;
    CountingStep* step = nullptr;
};

TEST_F(MainUIViewTest, TheCurrentPartIsNullUntilTheFirstPartAndRepeatsItsHooksAndEventWhenSetAgain)
{
    std::vector<MainUIViewPart*> seen;
    auto subscription = view->CurrentPart().Subscribe([&](MainUIViewPart* p) { seen.push_back(p); });
    view->SetInitialPart(PartTypes::Game, "start");
    MainUIViewPart* game = view->GetUIPart(PartTypes::Game);
    ASSERT_NE(game, nullptr);
    // Subscribing delivers the current value at once, hence the null ahead of the first part.
    EXPECT_EQ(seen, (std::vector<MainUIViewPart*>{nullptr, game}));
    // With a width of 1080 the offset is 43200, so the expected position is (43210, 43220, 0).
    EXPECT_EQ(view->DisabledPosition(), glm::vec3(10.f + 40.f * 1080.f, 20.f + 40.f * 1080.f, 0.f))
        << "both axes are offset by widths";
    EXPECT_EQ(step->checks, 1);

    log.clear();
    view->SetActivePart(PartTypes::Game, "tap");
    EXPECT_EQ(log, (std::vector<std::string>{"hided game", "appeared game"}));
    EXPECT_EQ(seen.size(), 2u) << "no change, no notification";
    EXPECT_EQ(step->checks, 2) << "the dialogs are checked on every appearance as the current part";
    // One event comes from SetInitialPart and the second from the tap, although the part did not
    // change.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "game_open");
    EXPECT_EQ(events[1].parameters.at("open_type"), "tap");
}

TEST_F(MainUIViewTest, AMissingPartLeavesNoneCurrentButStillSendsItsEvent)
{
    // Count is not among the five types that SetUp creates, so the lookup finds no part.
    view->SetInitialPart(PartTypes::Count, "start");
    EXPECT_EQ(view->GetActivePart(), nullptr);
    for (const auto& part : view->Parts()) EXPECT_FALSE(part->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(events.empty()) << "no part carried the type, so nothing asked for it";
    view->SetActivePart(PartTypes::Count, "tap");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "count_open");
}

} // namespace
} // namespace Lobby::Shell::test
