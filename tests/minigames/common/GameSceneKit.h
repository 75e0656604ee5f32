#pragma once
// What the tests of every game's scene share: the lobby's services as the framework's doubles, the
// game's scene made by its own builder under a root container and started as the scene loader
// starts it, the phone's screen and the seeded stream set, the sounds sent on the bus recorded;
// and the one replay harness, `ReplayTwice`, which plays a scripted run twice from one seed and
// requires the same states at the same frames.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "engine/render/Screen.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "services/AudioEvents.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Minigames::test {

// The portrait phone screen every game's bot and scripted touches are laid out for.
inline constexpr int PhoneWidth = 1080, PhoneHeight = 1920;

// A game's scene (`Scene`: what the game's builder hands back, with its `manager` and
// `settingsError`) in a test. Public, so that tables of cases can reach the scene.
template <class Scene>
class GameSceneTest : public Framework::test::MinigameRunTest {
public:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        engine::Screen::SetResolution(PhoneWidth, PhoneHeight);
        engine::Random::InitState(seed);
        sounds.clear();
        MainEventHandler::EventStream<AudioEvent>()
            .Subscribe([this](const std::shared_ptr<AudioEvent>& e) { sounds.push_back(e->audioClipName); })
            .AddTo(busLifetime);
    }

    // The root container with the lobby's services, the scene `build` makes under it, then the
    // scene loaded and started as the scene loader does. `edit` changes the scene before it loads.
    Scene& BuildGame(const std::function<Scene(engine::Transform* root)>& build,
                     const std::function<void(Scene&)>& edit = {})
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        BindServices(*container);
        scene = build(root->GetTransform());
        EXPECT_EQ(scene.settingsError, "");
        if (edit) edit(scene);
        manager = scene.manager;
        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
        return scene;
    }

    // What every game takes from the lobby; a game that takes more binds it on top.
    virtual void BindServices(MinigameCommons::DependancyContainer& c)
    {
        c.Bind<Analytics::AnalyticsAggregator>(analytics.get());
        if (withChallenges) c.Bind<Framework::IMinigameChallenges>(challengesService());
        c.Bind<Framework::IMinigamePlayerSettings>(&settings);
        c.Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        c.Bind<Framework::MinigameLaunchArgs>(&launchArgs);
    }
    // The lobby's challenges; a test against the server hands in its own.
    virtual Framework::IMinigameChallenges* challengesService() { return &challenges; }

    // From the countdown into play, then `framesOfPlay` frames of play.
    void StartPlay(int framesOfPlay = 1)
    {
        Step(2);
        CountdownToActive();
        Step(framesOfPlay);
    }

    // Plays on, the server clock moving with the frames, until the run is in `state`, at most
    // `maxFrames`. Wrap it in ASSERT_TRUE.
    [[nodiscard]] ::testing::AssertionResult PlayUntil(Framework::MinigameStates state, int maxFrames)
    {
        int frames = 0;
        for (; frames < maxFrames && State() != state; ++frames) Step(1);
        if (State() == state) return ::testing::AssertionSuccess() << "after " << frames << " frames";
        return ::testing::AssertionFailure()
               << "the run is not in state " << int(state) << " after " << frames << " frames";
    }

    // Finishes a run that has ended as the player's way out does: the results come, and the run's
    // one score went to the challenges under `minigameName`.
    void FinishAndExpectTheScoreSent(std::string_view minigameName)
    {
        manager->FinishGame();
        ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == Framework::MinigameStates::Results; },
                                        wnx::test::FramesIn(1.0), "the results"));
        ASSERT_EQ(challenges.submitted.size(), 1u);
        EXPECT_EQ(challenges.submitted[0].minigameName, minigameName);
        EXPECT_EQ(challenges.submitted[0].points, manager->Score().Value());
    }

    int Count(std::string_view sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

    std::uint32_t seed = 1234;
    // False: the run has no daily challenge (and so no clock).
    bool withChallenges = true;
    Scene scene;
    std::vector<std::string> sounds;
};

// ---- the replay harness

// A finger for replays that goes down on the screen's centre line and sways from side to side:
// down at frame `down`, then from frame `first` every `every` frames one of `moves` moves, the
// i-th to `amplitude` times ((7i mod `spread`) - spread / 2) beside the centre, all at height `y`.
struct SwayingFinger {
    int down = 3, first = 10, every = 9, moves = 60;
    float amplitude = 120.f;
    int spread = 5;
    float y = 600.f;

    engine::InputScript Script() const
    {
        const float centre = PhoneWidth / 2.f;
        engine::InputScriptBuilder input;
        input.At(down).TouchDown(1, {centre, y});
        for (int i = 0; i < moves; ++i)
            input.At(first + i * every).TouchMove(1, {centre + amplitude * float((i * 7) % spread - spread / 2), y});
        return input.Build();
    }
};

// One scripted run of the game test `Fixture` from `seed`: `start` builds its scene and scripts
// the input, the countdown closes at frame 2 as its popup would, and after each frame of `frames`
// (ascending) every physics world and what `hash` adds are hashed.
template <class Fixture>
std::vector<std::uint64_t> ReplayOnce(std::uint32_t seed, const std::vector<int>& frames,
                                      const std::function<void(Fixture&, engine::StateHash&)>& hash,
                                      const std::function<void(Fixture&)>& start)
{
    struct Run : Fixture {
        void TestBody() override {}
    } t;
    t.seed = seed;
    t.SetUp();
    start(t);
    std::vector<std::uint64_t> hashes;
    int frame = 0;
    for (int next : frames) {
        for (; frame < next; ++frame) {
            if (frame == 2) t.manager->GameCountDownClosed();
            t.Step(1);
        }
        engine::StateHash h;
        engine::SceneRunner::HashWorlds(h);
        hash(t, h);
        hashes.push_back(h.Value());
    }
    t.TearDown();
    return hashes;
}

// The run twice from `seed`: both must hash alike at every frame of `frames`. Returns the
// first run's hashes, for a test to hold against another seed's.
template <class Fixture>
std::vector<std::uint64_t> ReplayTwice(std::uint32_t seed, const std::vector<int>& frames,
                                       const std::function<void(Fixture&, engine::StateHash&)>& hash,
                                       const std::function<void(Fixture&)>& start)
{
    const auto first = ReplayOnce<Fixture>(seed, frames, hash, start);
    const auto second = ReplayOnce<Fixture>(seed, frames, hash, start);
    EXPECT_EQ(first, second) << "seed " << seed << " replays otherwise";
    return first;
}

// A registered scene under the engine's scene runner, from `seed`, hashed after each frame of
// `frames` (counted from 1) with what `hash` adds; `run` names the scene and holds its input and
// its per-frame part. A frame the run never reached (it failed) hashes as 0, so the result always
// holds one hash per frame of `frames`.
inline std::vector<std::uint64_t> ReplayOnce(std::uint32_t seed, const std::vector<int>& frames,
                                             const std::function<void(engine::StateHash&)>& hash,
                                             engine::SceneRunSettings run)
{
    run.seed = seed;
    run.hashFrames = frames;
    if (!frames.empty()) run.frames = *std::max_element(frames.begin(), frames.end());
    run.extraState = hash;
    const engine::SceneRunResult result = engine::SceneRunner::Run(std::move(run));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.hashes.size(), frames.size()) << "every frame to hash is reached";
    std::vector<std::uint64_t> hashes(frames.size(), 0);
    for (std::size_t i = 0; i < hashes.size() && i < result.hashes.size(); ++i) hashes[i] = result.hashes[i].second;
    return hashes;
}

inline std::vector<std::uint64_t> ReplayTwice(std::uint32_t seed, const std::vector<int>& frames,
                                              const std::function<void(engine::StateHash&)>& hash,
                                              const engine::SceneRunSettings& run)
{
    const auto first = ReplayOnce(seed, frames, hash, run);
    const auto second = ReplayOnce(seed, frames, hash, run);
    EXPECT_EQ(first, second) << "seed " << seed << " replays otherwise";
    return first;
}

} // namespace Minigames::test
