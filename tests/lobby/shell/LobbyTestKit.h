/*
 * Gives lobby tests their start-up in two steps, with a gap between them for the test's own
 * bindings: BuildLobby loads the scene and finds its container, Open starts the container and
 * fetches the services. The helpers that read parts or wait for slides go through those service
 * pointers, so they need Open to have succeeded. Finger and Drag only feed the input and run
 * frames. Events logged by the lobby travel through its aggregator to the recording adapter and
 * end in `events`.
 */
#pragma once
// The lobby as a player meets it: the "MainScene" built from its template, its root container
// started with a recording analytics sender (and whatever the test binds first), the message
// boxes above it, and fingers scripted through the engine's input.

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationManager.h"

#include "tests/ui/MessageBoxTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lobby::Shell::test {

using Switcher = MainUIViewPartsSwitcher;

// One logged event, with its parameters copied so that a test can look them up after the call has
// ended.
struct SentEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
};

// Keeps named events only; user ids, user properties and payments are dropped. It writes into a
// list owned by the fixture, which has to outlive it.
class RecordingAdapter final : public Analytics::IAnalyticsAdapter {
public:
    explicit RecordingAdapter(std::vector<SentEvent>& sent) : _sent(sent) {}
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& eventName, const Analytics::Parameters& parameters) override
    {
        _sent.push_back({eventName, std::map<std::string, std::string>(parameters.begin(), parameters.end())});
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

private:
    std::vector<SentEvent>& _sent;
};

// A header row and one term per row, with the Desc column left empty. {0} is the place of the
// player's id.
inline constexpr std::string_view kLobbyTerms = R"(Key,Type,Desc,English
Social_ComingSoon,Text,,Coming soon
default_nickname,Text,,Player {0}
)";

// The lobby scene on top of the message-box fixture; Open() starts its container.
class LobbyTestBase {
protected:
    void BuildLobby()
    {
        // Sources are static and may remain from an earlier test; front() below needs at least
        // one.
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kLobbyTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        // In place before Open, so that the open event of the first part is recorded too.
        _analytics->WithAdapter(std::make_shared<RecordingAdapter>(events));
        engine::SceneManager::RegisterScene("MainScene", LobbyScene::Build);
        // Additive: the event system and the message boxes of the fixture stay.
        engine::Scene* scene = engine::SceneManager::LoadScene("MainScene", engine::LoadSceneMode::Additive);
        ASSERT_NE(scene, nullptr);
        engine::SceneManager::SetActiveScene(scene);
        // Only root objects are searched, and if several carried a container the last would be
        // used.
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (auto* c = root->GetComponent<MinigameCommons::DependancyContainer>()) container = c;
        ASSERT_NE(container, nullptr);
        // Bound as a raw pointer; _analytics keeps the object alive until Close has disposed the
        // container.
        container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
    }
    void Open()
    {
        container->Load();
        container->DependancyStart();
        view = container->GetService<MainUIView>();
        switcher = container->GetService<Switcher>();
        gestures = container->GetService<PartsGestureSwitcher>();
        bar = container->GetService<SwitchMainViewStatesBar>();
        // The helpers use these pointers without checking them, so a service that was not found
        // stops the start-up here.
        ASSERT_TRUE(view && switcher && gestures && bar);
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    }
    void Close()
    {
        // BuildLobby may have stopped early, so either pointer can be null. The container goes
        // before the aggregator it was given.
        if (container) container->Dispose();
        if (_analytics) _analytics->Dispose();
    }

    MainUIViewPart* Part(PartTypes type) const { return view->GetUIPart(type); }
    PartTypes Current() const
    {
        MainUIViewPart* part = view->GetActivePart();
        // Count equals no real part, so with no active part a comparison fails instead of reading
        // through null.
        return part ? part->PartType() : PartTypes::Count;
    }
    float X(PartTypes type) const { return Part(type)->RectTransform()->AnchoredPosition().x; }
    bool Active(PartTypes type) const { return Part(type)->GetGameObject()->ActiveSelf(); }
    bool Parked(PartTypes type) const
    {
        // Both conditions count: a part that is inactive but still lies beside the screen is not
        // parked.
        return !Active(type) && Part(type)->RectTransform()->AnchoredPosition3D() == view->DisabledPosition();
    }
    static float Width() { return 1080.f; }

    // The open events sent so far, as (name, open_type).
    std::vector<std::pair<std::string, std::string>> Opens() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        // The length check leaves out a bare "_open". at() throws when open_type is absent, so an
        // open event without it fails the test.
        for (const SentEvent& e : events)
            if (e.name.size() > 5 && e.name.ends_with("_open")) out.emplace_back(e.name, e.parameters.at("open_type"));
        return out;
    }

    [[nodiscard]] ::testing::AssertionResult UntilSettled() const
    {
        // Succeeds at once when nothing slides. The limit of 600 turns a slide that never ends
        // into a failure instead of a hang.
        return wnx::test::RunUntil([this] { return !switcher->InProgress(); }, 600, "the slides to end");
    }

    // One finger: down at `from`, `frames` equal moves to `to` (a frame each), held `holdFrames`
    // more, then up there.
    static void Finger(glm::vec2 from, glm::vec2 to, int frames, int holdFrames = 0)
    {
        engine::Input::Inject(engine::InputEvent::TouchDown(7, from));
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        for (int i = 1; i <= frames; ++i) {
            // Starts at i = 1, so the touch point is not sent twice and the last move lands on
            // `to`: 700 to 500 in 4 frames gives 650, 600, 550, 500.
            engine::Input::Inject(engine::InputEvent::TouchMove(7, glm::mix(from, to, float(i) / float(frames))));
            engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        }
        // No moves are sent while holding, so the finger has come to rest when it lifts; 0 lifts
        // it straight after the last move.
        engine::Engine::RunFrames(holdFrames, wnx::test::kFrameTime);
        engine::Input::Inject(engine::InputEvent::TouchUp(7, to));
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    }
    // A horizontal drag across the middle of the screen by `fraction` of its width (negative:
    // the finger moves left).
    static void Drag(float fraction, int frames, int holdFrames = 0)
    {
        // The start shifts against the direction of the drag to leave room for it: -0.6 runs from
        // 702 to 54, and 0.6 from 378 to 1026. Fractions up to two thirds either way stay within
        // the 1080 width.
        const glm::vec2 from{540.f - fraction * 270.f, 1100.f};
        Finger(from, from + glm::vec2(fraction * Width(), 0.f), frames, holdFrames);
    }

    std::vector<SentEvent> events;
    MinigameCommons::DependancyContainer* container = nullptr;
    MainUIView* view = nullptr;
    Switcher* switcher = nullptr;
    PartsGestureSwitcher* gestures = nullptr;
    SwitchMainViewStatesBar* bar = nullptr;

private:
    // Declared after `events` and so destroyed first, because its adapter holds a reference to
    // that list.
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
};

} // namespace Lobby::Shell::test
