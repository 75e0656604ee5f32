#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "ui/BoostersCollectBar.h"
#include "ui/MovingPointKinds.h"
#include "server/model/ReactiveBalance.h"
#include "tests/ui/PopupKit.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using MinigameCommons::DependancyContainer;

// A counter whose real value the test sets, as a balance field would be.
class TestCounter : public IntMovingPointsReceptacle {
public:
    static constexpr bool CopyStartsFresh = true;
    // Tests write here directly to play the balance. With nothing in flight, the label shows the
    // new value at once.
    rx::ReactiveProperty<int> value{0};

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override { return value; }
};

// Hands out a pointer to its own member, so it must live as long as anything that reads the
// balance through it.
class BalanceSource : public IUserBalanceSource {
public:
    Lobby::Model::Generated::BalanceReactive balance;
    Lobby::Model::Generated::BalanceReactive* UserBalance() override { return &balance; }
};

class MovingPointTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        container = GameObject::Create("SceneRoot")->AddComponent<DependancyContainer>();
        canvas = engine::UiFactory::CreateCanvas("Canvas");
        auto* counterRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Counter");
        counterRect->SetAnchoredPosition({300.f, 800.f});
        counter = counterRect->GetGameObject()->AddComponent<TestCounter>();
        label = engine::UiFactory::CreateText(counterRect, "Label", "");
        counter->data._countLabel = label;
        container->Appropriate(counterRect->GetGameObject());
    }

    std::string Label() const { return label->GetText(); }

    // A roulette item with the categories the wheels use; none of them has an animation, so
    // its pieces start on the frame it is submitted.
    RouletteItemMovingPoint* MakeRoulette(const std::string& category, int count, int piecesCount)
    {
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "RouletteItem");
        auto* point = rect->GetGameObject()->AddComponent<RouletteItemMovingPoint>();
        for (const char* name : {"spin", "timer", "booster"}) {
            auto* spawn = engine::UiFactory::CreateRect(rect, std::string(name) + "Spawn");
            auto* visual = engine::UiFactory::CreateRect(spawn, std::string(name) + "Visual");
            visual->GetGameObject()->AddComponent<MovingPointPiece>();
            point->data._configs.push_back({name, visual, spawn, {}, {}});
        }
        container->Appropriate(rect->GetGameObject());
        EXPECT_TRUE(point->Configure("spin", category, count, piecesCount));
        return point;
    }

    MilestoneRewardMovingPoint* MakeMilestone(const std::string& material, int count)
    {
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Milestone");
        auto* point = rect->GetGameObject()->AddComponent<MilestoneRewardMovingPoint>();
        auto* spawn = engine::UiFactory::CreateRect(rect, "Spawn");
        auto* visual = engine::UiFactory::CreateRect(spawn, "Visual");
        visual->GetGameObject()->AddComponent<MilestoneRewardMovingPointPiece>();
        auto* countRoot = engine::UiFactory::CreateRect(visual, "CountRoot");
        MilestoneRewardMovingPoint::MaterialConfig config;
        config.Name = material;
        config.VisualRoot = visual;
        config.SpawnRoot = spawn;
        config.PieceSpawnPoint = visual;
        config.CountRoot = countRoot->GetGameObject();
        point->data._configs.push_back(config);
        container->Appropriate(rect->GetGameObject());
        center = engine::UiFactory::CreateRect(canvas->GetTransform(), "Center");
        MilestoneRewardMovingPoint::MoveToCenterSettings settings;
        settings.CenterPoint = center;
        EXPECT_TRUE(point->Configure(material, count, settings));
        return point;
    }

    // The screen raises the balance first, then submits.
    void Submit(MovingPoint* point, MovingPointsReceptacle* to = nullptr)
    {
        // Without a receptacle, the shared counter's value is raised by the point's amount and
        // then takes the point. When a receptacle is given, its value is left alone, and raising
        // it is up to the caller.
        if (!to) {
            counter->value.SetValue(counter->value.Value() + point->CountDelta());
            to = counter;
        }
        to->Submit(point);
    }

    // Every text the label shows from now until no point flies, in order.
    std::vector<std::string> LabelsUntilIdle(int maxFrames = 2000)
    {
        // Starts with the present text and adds an entry when the text differs from the last one.
        // Two landings within one frame therefore leave one entry. Just the shared counter is
        // watched; points flying to another receptacle do not keep the loop going.
        std::vector<std::string> seen{Label()};
        for (int i = 0; i < maxFrames && !counter->MovingPoints().IsEmpty(); ++i) {
            Frames(1);
            if (Label() != seen.back()) seen.push_back(Label());
        }
        // Reports a flight that outlasts the frame limit, so a stuck point cannot pass for a
        // finished one.
        EXPECT_TRUE(counter->MovingPoints().IsEmpty());
        return seen;
    }

    // Builds the expected labels as running totals: from 40 with shares 6, 6 and 7 come "40",
    // "46", "52" and "59".
    static std::vector<std::string> Climb(int from, const std::vector<int>& shares)
    {
        std::vector<std::string> out{std::to_string(from)};
        for (int s : shares) out.push_back(std::to_string(from += s));
        return out;
    }

    DependancyContainer* container = nullptr;
    engine::Canvas* canvas = nullptr;
    TestCounter* counter = nullptr;
    engine::Text* label = nullptr;
    engine::RectTransform* center = nullptr;
};

TEST(MovingPointSplit, SmallerSharesFlyFirst)
{
    struct Case {
        int amount, pieces;
        std::vector<int> shares;
    };
    // The remainder is spread one by one over the last pieces. 100 in 15 is 6 each with 10 left
    // over, so five sixes come before ten sevens. An amount of zero still gives one piece, with
    // share 0.
    const std::vector<Case> cases = {
        {100, 15, {6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {20, 15, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {7, 7, {1, 1, 1, 1, 1, 1, 1}},
        {3, 1, {3}},
        {10, 3, {3, 3, 4}},
        {0, 1, {0}},
    };
    // Shared by every case on purpose: the split must replace what the vector holds, or a shorter
    // result would still carry the shares before it.
    std::vector<int> shares;
    for (const Case& c : cases) {
        MovingPoint::SplitIntoPieces(c.amount, c.pieces, shares);
        EXPECT_EQ(shares, c.shares) << c.amount << " in " << c.pieces;
    }
}

// The points are start, two controls and end. At 0.5 their weights are 1/8, 3/8, 3/8 and 1/8, so y
// is 3/8 * 10 twice, 7.5. The end tangents are three times the first and last control edges, hence
// 30 and -30.
TEST(BezierLine2DTest, EndsAndTangent)
{
    const BezierLine2D line({0.f, 0.f}, {0.f, 10.f}, {10.f, 10.f}, {10.f, 0.f});
    EXPECT_EQ(line.Value(0.f), glm::vec2(0.f, 0.f));
    EXPECT_EQ(line.Value(1.f), glm::vec2(10.f, 0.f));
    EXPECT_FLOAT_EQ(line.Value(0.5f).x, 5.f);
    EXPECT_FLOAT_EQ(line.Value(0.5f).y, 7.5f);
    EXPECT_EQ(line.Tanget(0.f), glm::vec2(0.f, 30.f));
    EXPECT_EQ(line.Tanget(1.f), glm::vec2(0.f, -30.f));
}

TEST_F(MovingPointTest, CounterClimbsPieceByPieceFromTheOldValue)
{
    counter->value.SetValue(40);
    ASSERT_EQ(Label(), "40");
    RouletteItemMovingPoint* point = MakeRoulette("spin", 100, 100);
    // The raw pointer cannot tell that its object is gone; the Ref turns false on destruction and
    // is safe to test afterwards.
    engine::Ref<RouletteItemMovingPoint> ref(point);
    Submit(point);
    // The real value already holds the amount; the label drops back to the old one at once.
    EXPECT_EQ(counter->value.Value(), 140);
    EXPECT_EQ(Label(), "40");
    EXPECT_EQ(point->Pieces().size(), 15u);
    EXPECT_EQ(LabelsUntilIdle(), Climb(40, {6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    // The loop above stops once the counter has let go of its points. One more frame runs before
    // the check that the point is destroyed and that the label keeps its final value.
    Frames(1);
    EXPECT_EQ(Label(), "140");
    EXPECT_FALSE(ref) << "destroyed once it has landed";
}

TEST_F(MovingPointTest, TwentySpinsInFifteenPieces)
{
    Submit(MakeRoulette("spin", 20, 20));
    EXPECT_EQ(LabelsUntilIdle(), Climb(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
}

TEST_F(MovingPointTest, TimerFliesAsOnePiece)
{
    RouletteItemMovingPoint* point = MakeRoulette("timer", 3, 1);
    int starts = 0;
    // Subscribed before Submit, because the first piece starts with the submission and its event
    // would otherwise be missed.
    point->OnDeltaStartObservable().Subscribe([&](int share) {
        EXPECT_EQ(share, 3);
        ++starts;
    });
    Submit(point);
    ASSERT_EQ(point->Pieces().size(), 1u);
    EXPECT_EQ(LabelsUntilIdle(), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(starts, 1);
}

TEST_F(MovingPointTest, RealValueChangingInFlightIsFollowed)
{
    Submit(MakeRoulette("spin", 10, 10));
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return Label() == "1"; }, wnx::test::FramesIn(2.0), "the first piece's landing"));
    counter->value.SetValue(counter->value.Value() + 50);
    EXPECT_EQ(Label(), "51");
}

TEST_F(MovingPointTest, MilestonePiecesLaunchOnRealTimeRoulettePiecesOnGameTime)
{
    RouletteItemMovingPoint* roulette = MakeRoulette("spin", 10, 10);
    MilestoneRewardMovingPoint* milestone = MakeMilestone("ticket", 10);
    // A second receptacle for the milestone point, so that the shared counter's label reflects the
    // roulette pieces alone.
    auto* other = engine::UiFactory::CreateRect(canvas->GetTransform(), "Other")->GetGameObject()->AddComponent<TestCounter>();
    container->Appropriate(other->GetGameObject());
    int rouletteStarts = 0, milestoneStarts = 0;
    roulette->OnDeltaStartObservable().Subscribe([&](int) { ++rouletteStarts; });
    milestone->OnDeltaStartObservable().Subscribe([&](int) { ++milestoneStarts; });

    engine::Time::SetTimeScale(0.f);
    Submit(roulette);
    Submit(milestone, other);
    milestone->Continue();
    Frames(130); // 2.17 s of real time
    // The first piece leaves on submission. The next waits for game time, which stands still,
    // whereas the milestone pieces keep leaving every half second.
    EXPECT_EQ(rouletteStarts, 1);
    EXPECT_EQ(milestoneStarts, 5) << "launched at 0, 0.5, 1, 1.5 and 2 s";
    EXPECT_EQ(Label(), "1") << "a piece already in the air still lands";

    engine::Time::SetTimeScale(1.f);
    // 31 frames are just over half a second of game time, enough for one more roulette piece and
    // too few for two.
    Frames(31);
    EXPECT_EQ(rouletteStarts, 2);
}

TEST_F(MovingPointTest, MilestoneWaitsAtTheCentreForContinue)
{
    MilestoneRewardMovingPoint* point = MakeMilestone("ticket", 12);
    center->SetAnchoredPosition({0.f, -200.f});
    int starts = 0;
    point->OnDeltaStartObservable().Subscribe([&](int) { ++starts; });
    // A tap during the move to the centre waits for the pieces.
    point->Continue();
    Submit(point);
    Frames(1);
    // Continue was called before the submission and is not called again, so the early tap must
    // have been remembered for the first piece to leave.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(point->Pieces().size(), 12u);
    EXPECT_EQ(LabelsUntilIdle().back(), "12");
}

// A continue popup hides its counter while a bought ticket still waits to fly into it.
TEST_F(MovingPointTest, ACounterHiddenWhilePointsFlyToItHidesAtTheLastLanding)
{
    MilestoneRewardMovingPoint* point = MakeMilestone("ticket", 3);
    Submit(point);
    counter->data._hideDelayInMinigameTimer = 0.1f;
    counter->HideDelay();
    Frames(30);
    EXPECT_TRUE(counter->GetGameObject()->ActiveSelf()) << "the point waits at the centre";
    point->Continue();
    EXPECT_EQ(LabelsUntilIdle().back(), "3");
    EXPECT_FALSE(counter->GetGameObject()->ActiveSelf());
}

TEST_F(MovingPointTest, MilestoneCountRootOnlyForMoreThanOne)
{
    for (int count : {1, 12}) {
        MilestoneRewardMovingPoint* point = MakeMilestone("ticket", count);
        const auto& root = point->data._configs[0].CountRoot;
        EXPECT_EQ(root->ActiveSelf(), count > 1) << count;
    }
}

TEST_F(MovingPointTest, UnloadMidFlightLeavesTheRealValue)
{
    RouletteItemMovingPoint* point = MakeRoulette("spin", 100, 100);
    // Every piece sent off and landed, had the scene stayed.
    const double flight = point->data._moveTime + point->PiecesCount() * point->data._piecesSpawnPeriod;
    Submit(point);
    // The counter shows what has landed: nothing at first, everything at the end.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Label() != "0"; }, wnx::test::FramesIn(flight), "a first landing"));
    ASSERT_NE(Label(), "100");
    container->Dispose();
    EXPECT_EQ(Label(), "100");
    EXPECT_TRUE(counter->MovingPoints().IsEmpty());
    Frames(wnx::test::FramesIn(flight));
    EXPECT_EQ(Label(), "100") << "no piece lands after the unload";
}

TEST_F(MovingPointTest, LiftCanvasComesWithTheFirstPointAndGoesWithTheLast)
{
    // Looked up afresh at each call, because the canvas is added and removed during the test and a
    // stored pointer would go stale.
    auto lift = [this] { return counter->GetGameObject()->GetComponent<engine::Canvas>(); };
    RouletteItemMovingPoint* first = MakeRoulette("timer", 1, 1);
    Submit(first);
    ASSERT_NE(lift(), nullptr);
    EXPECT_TRUE(lift()->OverrideSorting());
    EXPECT_EQ(lift()->SortingOrder(), 2);
    EXPECT_EQ(lift()->SortingLayerName(), "OnTopOfEverything");
    // The half second between the submissions makes the first point land well before the second,
    // so there is a stretch with just one in flight.
    Frames(30);
    RouletteItemMovingPoint* second = MakeRoulette("timer", 1, 1);
    Submit(second);
    // The second point must share the canvas already there rather than add another.
    EXPECT_EQ(counter->GetGameObject()->GetComponents<engine::Canvas>().size(), 1u);
    engine::Ref<RouletteItemMovingPoint> firstRef(first);
    for (int i = 0; i < 200 && firstRef; ++i) Frames(1);
    ASSERT_FALSE(firstRef);
    EXPECT_NE(lift(), nullptr) << "the second point still flies";
    // The real value is 2, and the second point still carries 1.
    EXPECT_EQ(Label(), "1");
    LabelsUntilIdle();
    EXPECT_EQ(lift(), nullptr);
    EXPECT_EQ(Label(), "2");
}

TEST_F(MovingPointTest, InactiveReceptacleShownForTheFlightOnly)
{
    // Switched off before the submission: the flight has to turn the counter on by itself and
    // restore the hidden state after the last landing.
    counter->GetGameObject()->SetActive(false);
    Submit(MakeRoulette("timer", 2, 1));
    EXPECT_TRUE(counter->GetGameObject()->ActiveSelf());
    LabelsUntilIdle();
    EXPECT_FALSE(counter->GetGameObject()->ActiveSelf());
}

TEST_F(MovingPointTest, HideDelayOnGameTimeAndCancelledByDispose)
{
    // A frame either side of the counter's own hide delay.
    const int hide = wnx::test::FramesIn(counter->data._hideDelayInMinigameTimer);
    counter->HideDelay();
    Frames(hide - 1);
    EXPECT_TRUE(counter->GetGameObject()->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(counter->GetGameObject()->ActiveSelf());

    counter->GetGameObject()->SetActive(true);
    counter->HideDelay();
    container->Dispose();
    Frames(2 * hide);
    EXPECT_TRUE(counter->GetGameObject()->ActiveSelf());
}

TEST_F(MovingPointTest, ScoreItemLandsWholeAfterItsTime)
{
    auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Score");
    auto* point = rect->GetGameObject()->AddComponent<ScoreItemMovingPoint>();
    container->Appropriate(rect->GetGameObject());
    // The curve ends at (300, 800), the counter's own position on the canvas.
    point->Init(250, BezierLine2D({0.f, 0.f}, {0.f, 100.f}, {100.f, 100.f}, {300.f, 800.f}));
    float landedAt = -1.f;
    // Stores the flight time at the moment of landing, since the point may be gone by the time the
    // labels have been collected.
    point->OnDeltaCompleteObservable().Subscribe([&](int) { landedAt = point->MovingTimeElapsed(); });
    Submit(point);
    std::vector<std::string> labels = LabelsUntilIdle();
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "250"}));
    EXPECT_GT(landedAt, 0.7f);
    // A landing is noticed on a frame, so it may come up to a sixtieth of a second late; the last
    // term allows for float rounding.
    EXPECT_LT(landedAt, 0.7f + 1.f / 60.f + 1e-4f) << "the first frame past 0.7 s";
}

TEST_F(MovingPointTest, TicketStopsWithGameTime)
{
    auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Ticket");
    auto* point = rect->GetGameObject()->AddComponent<TicketMovingPoint>();
    container->Appropriate(rect->GetGameObject());
    point->SetCountDelta(4);
    Submit(point);
    engine::Time::SetTimeScale(0.f);
    // Longer than the whole flight would take in game time.
    Frames(wnx::test::FramesIn(point->data._moveTime) + 1);
    EXPECT_EQ(Label(), "0");
    engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(LabelsUntilIdle(), (std::vector<std::string>{"0", "4"}));
}

class BoostersCollectBarTest : public MovingPointTest {
protected:
    void SetUp() override
    {
        MovingPointTest::SetUp();
        container->Bind<IUserBalanceSource>(&source);
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "BoostersBar");
        show = wnx::test::AddFadeAnimation(rect->GetGameObject(), ShowSeconds);
        bar = rect->GetGameObject()->AddComponent<BoostersCollectBar>();
        bar->data._showAnimation = show;
        bar->data._countLabel = engine::UiFactory::CreateText(rect, "Count", "");
        bar->data._minigameName = engine::UiFactory::CreateText(rect, "Minigame", "");
        container->Appropriate(rect->GetGameObject());
        show->SetBeginStateImmediately();
    }

    RouletteItemMovingPoint* Booster(int count)
    {
        RouletteItemMovingPoint* point = MakeRoulette("booster", count, count);
        point->Configure("TrommelGameTimeSlow0", "booster", count, count);
        auto index = Lobby::Model::Generated::BalanceReactive::FindCounter("TrommelGameTimeSlow0");
        auto& balance = source.balance.Counter(*index);
        balance.SetValue(balance.Value() + count);
        return point;
    }
    std::string BarLabel() const { return bar->data._countLabel->GetText(); }

    static constexpr float ShowSeconds = 0.25f;
    BalanceSource source;
    MBTweenAnimation* show = nullptr;
    BoostersCollectBar* bar = nullptr;
};

TEST_F(BoostersCollectBarTest, ClosesOneAndAHalfSecondsAfterReachingTheCount)
{
    bar->Submit(Booster(3));
    EXPECT_EQ(BarLabel(), "0");
    EXPECT_FALSE(bar->data._minigameName->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(wnx::test::RunUntil([&] { return show->IsInEndState(); }, wnx::test::FramesIn(ShowSeconds) + 1,
                                    "the bar shown"));
    bar->Submit(Booster(2));
    EXPECT_EQ(bar->Count(), 5);
    int frames = 0;
    while (BarLabel() != "5" && frames < 1000) {
        Frames(1);
        ++frames;
        if (BarLabel() != "5") {
            EXPECT_FALSE(bar->IsClosing()) << "closed early at " << BarLabel();
        }
    }
    ASSERT_EQ(BarLabel(), "5");
    EXPECT_TRUE(bar->IsClosing());
    // A frame either side of the bar's own delay before closing.
    const int closing = wnx::test::FramesIn(bar->data._secondsDelayBeforeClosing);
    Frames(closing - 1);
    EXPECT_TRUE(show->IsInEndState());
    Frames(2);
    EXPECT_FALSE(show->IsInEndState()) << "hides its delay after the last landing";
    EXPECT_TRUE(wnx::test::RunUntil([&] { return show->IsInBeginState(); }, wnx::test::FramesIn(ShowSeconds) + 1,
                                    "the bar hidden"));
}

TEST_F(BoostersCollectBarTest, NewSubmissionCancelsThePendingClose)
{
    bar->Submit(Booster(1));
    for (int i = 0; i < 200 && !bar->IsClosing(); ++i) Frames(1);
    ASSERT_TRUE(bar->IsClosing());
    // Halfway through the close, then past the moment it would have hidden the bar.
    const int half = wnx::test::FramesIn(bar->data._secondsDelayBeforeClosing / 2);
    Frames(half);
    bar->Submit(Booster(1));
    EXPECT_FALSE(bar->IsClosing());
    Frames(half + 1);
    EXPECT_TRUE(show->IsInEndState());
}

TEST_F(BoostersCollectBarTest, BoundUnderItsOwnClass)
{
    // SetUp binds just the balance source, so the bar has to become available under its own type
    // from being added and handed to the container.
    EXPECT_EQ(container->GetService<BoostersCollectBar>(), bar);
}

} // namespace
