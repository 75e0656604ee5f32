#pragma once
// What the Trommel screen shows over the run: the boss warnings and level-up messages, one at a
// time from a queue; the framework's HUD; the progress level with its bar of tokens toward the
// next boss wave; the score label; the tutorial arrows; the developer overlay (hidden); and the
// drum, which turns and drags the bodies touching it along its surface.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "frame/SmallWidgets.h"
#include "minigames/framework/MinigameViews.h"
#include "server/model/JsonValue.h"

#include <deque>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class Text;
}
namespace Audio {
class SoundManager;
}

namespace TrommelGame {

class ChunkGenerator;
class GameManager;
class StoneChunk;

class TrommelUIOSDMessages : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        engine::Ref<engine::Text> mainText;
        engine::Ref<MBTweenAnimation> showAnimation;
    };
    Data data;

    struct Message {
        std::string Text;
        float Time = 0.f;
    };
    static constexpr float BossWarningTime = 3.f;
    static constexpr float LevelUpTime = 1.f;

    TrommelUIOSDMessages() = default;
    TrommelUIOSDMessages(const TrommelUIOSDMessages& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.mesageQueue.clear(); }
    std::vector<MinigameCommons::ServiceRef> GetTypes() override
    {
        return {MinigameCommons::ServiceRef::Of<TrommelUIOSDMessages>(this)};
    }
    void Update() override;

    void ShowMessage(std::string text, float time);
    void ShowNextMessage();
    bool IsShowing() const { return run_._showing; }
    std::size_t Waiting() const { return run_.mesageQueue.size(); }
    const std::string& ShownText() const { return run_._shownText; }

private:
    void BossCheck(StoneChunk* chunk);
    void LevelCheck(int level);
    bool IsActive() const;
    struct Run {
        engine::Ref<ChunkGenerator> generator{};
        MinigameCommons::ContainerHandle container{};
        engine::Ref<GameManager> gameManager{};
        std::deque<Message> mesageQueue{};
        // The show routine, kept in place: shown for the message's time plus one animation, then
        // hidden for one more.
        bool _showing{};
        bool _hiding{};
        float _left{};
        float _animation{};
        std::string _shownText{};
    };
    engine::Fresh<Run> run_;
};

class TrommelHUD : public Minigames::Framework::MinigameHUD {};

// A timer label for an active bonus; it shows a text only when it differs from the last one.
class TrommelUIBonusIndicator : public ExtendedComponent {
public:
    struct Data {
        engine::Ref<engine::Text> timerTextObj;
    };
    Data data;

    const std::string& TimerText() const { return timerText; }
    void SetTimerText(const std::string& text);

private:
    std::string timerText;
};

class TrommelVellcourtLevelingIndicator : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<MBTweenAnimation> scaleAnimation;
        engine::Ref<ProgressBar> progressBar;
        engine::Ref<engine::Text> curLevelText;
        engine::Ref<engine::Text> nextLevelText;
        float scoreDamping = 0.3f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scoreDamping", &Data::scoreDamping));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Update() override;
    void OnProgressLevelTokensChanged(int tokens, int maximum);
    bool IsTriggered() const { return isTrigerred; }
    float BarValue() const;

private:
    void OnLevel(int level);

    engine::Ref<GameManager> gameManager{};
    float targetScore = 0.f;
    float curScore = 0.f;
    float maxScore = 0.f;
    float dampingVelocity = 0.f;
    bool isTrigerred = false;
};

class MinigameScoresLabel : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> scoresLabel;
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override {}
    void Dispose() override {}
};

// Each arrow lit in turn for `chngeTime` seconds.
class TutorialArrow : public ExtendedComponent {
public:
    struct Data {
        std::vector<engine::Ref<engine::GameObject>> arrowsObjects;
        float chngeTime = 0.2f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("chngeTime", &Data::chngeTime));
        }
    };
    Data data;

    void Start() override { ChangeArrow(); }
    void Update() override;
    int CurrentArrow() const { return curArrowIndex; }

private:
    void ChangeArrow();
    int curArrowIndex = -1;
    float timeRemaining = 0.f;
};

// The developer overlay: hidden as soon as the scene takes it in.
class TrommelUIDebugInfo : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override;
    void StopAllRoutines() override {}
    void Dispose() override {}
};

// The drum: turns its visible part and drags the bodies touching it along its surface.
class TrommelController : public ExtendedComponent, public engine::ICollisionHandler {
public:
    struct Data {
        float rotationSpeed = 20.f;
        float rotationSpeedFactor = 2.f;
        engine::Ref<engine::Transform> rotationPart;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("rotationSpeed", &Data::rotationSpeed),
                                   JsonMember("rotationSpeedFactor", &Data::rotationSpeedFactor));
        }
    };
    Data data;

    void Update() override;
    void OnCollisionStay(const engine::Collision& collision) override;
    float Angle() const { return angle; }

private:
    float angle = 0.f;
};

} // namespace TrommelGame
