#include "minigames/trommel/TrommelHud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Waves.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <algorithm>

namespace TrommelGame {

using Minigames::Framework::MinigameStates;

// ---- TrommelUIOSDMessages

void TrommelUIOSDMessages::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.generator = container->GetService<ChunkGenerator>();
    run_.gameManager = container->GetService<GameManager>();
    if (run_.generator)
        run_.generator->CurrentChunk()
            .AsObservable()
            .Subscribe([this](StoneChunk* c) { BossCheck(c); })
            .AddTo(*lifetime);
    if (run_.gameManager)
        run_.gameManager->ProgressLevel.AsObservable()
            .Subscribe([this](int level) { LevelCheck(level); })
            .AddTo(*lifetime);
    if (MBTweenAnimation* animation = data.showAnimation.Get()) animation->SetBeginStateImmediately();
}

bool TrommelUIOSDMessages::IsActive() const
{
    return run_.gameManager && run_.gameManager->MinigameState().Value() == MinigameStates::Active;
}

void TrommelUIOSDMessages::BossCheck(StoneChunk* chunk)
{
    if (!chunk || !chunk->IsBoss() || !IsActive()) return;
    // Asked of the scene each time: a service pointer kept past its container dangles.
    if (Audio::SoundManager* sound = run_.container.Get<Audio::SoundManager>())
        sound->PlaySound("trommel_boss_fight_begin", Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f,
                         1.f);
    ShowMessage(TextProvider::GetTrommelGameWarning("001"), BossWarningTime);
}

void TrommelUIOSDMessages::LevelCheck(int level)
{
    if (level <= 1 || !IsActive()) return;
    if (Audio::SoundManager* sound = run_.container.Get<Audio::SoundManager>())
        sound->PlaySound("trommel_boss_fight_end", Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f,
                         1.f);
    ShowMessage(TextProvider::GetPlayerSuccess(1), LevelUpTime);
}

void TrommelUIOSDMessages::ShowMessage(std::string text, float time)
{
    run_.mesageQueue.push_back({std::move(text), time});
    ShowNextMessage();
}

void TrommelUIOSDMessages::ShowNextMessage()
{
    if (run_._showing || run_.mesageQueue.empty()) return;
    Message message = std::move(run_.mesageQueue.front());
    run_.mesageQueue.pop_front();
    run_._shownText = message.Text;
    if (engine::Text* text = data.mainText.Get()) text->SetText(message.Text);
    MBTweenAnimation* animation = data.showAnimation.Get();
    run_._animation = animation ? animation->TotalDuration() : 0.f;
    if (animation) animation->SetEndState(0.f);
    run_._showing = true;
    run_._hiding = false;
    run_._left = message.Time + run_._animation;
}

void TrommelUIOSDMessages::Update()
{
    if (!run_._showing) return;
    run_._left -= engine::Time::DeltaTime();
    if (run_._left > 0.f) return;
    if (!run_._hiding) {
        if (MBTweenAnimation* animation = data.showAnimation.Get()) animation->SetBeginState(0.f);
        run_._hiding = true;
        run_._left += run_._animation;
        if (run_._left > 0.f) return;
    }
    run_._showing = false;
    run_._hiding = false;
    ShowNextMessage();
}

// ---- bonus indicator

void TrommelUIBonusIndicator::SetTimerText(const std::string& text)
{
    if (text == timerText) return;
    timerText = text;
    if (engine::Text* label = data.timerTextObj.Get()) label->SetText(text);
}

// ---- level indicator

void TrommelVellcourtLevelingIndicator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                              rx::CompositeDisposable* lifetime)
{
    gameManager = container->GetService<GameManager>();
    if (!gameManager) return;
    // Subscribed ahead of the tokens because OnLevel zeroes the target and would wipe a token
    // count delivered before it.
    gameManager->ProgressLevel.AsObservable().Subscribe([this](int level) { OnLevel(level); }).AddTo(*lifetime);
    rx::CombineLatest(gameManager->ProgressLevelTokens.AsObservable(), gameManager->ProgressLevelTokensMax.AsObservable(),
                      [](int tokens, int maximum) { return glm::ivec2(tokens, maximum); })
        .Subscribe([this](const glm::ivec2& v) { OnProgressLevelTokensChanged(v.x, v.y); })
        .AddTo(*lifetime);
}

void TrommelVellcourtLevelingIndicator::OnProgressLevelTokensChanged(int tokens, int maximum)
{
    targetScore = float(tokens);
    maxScore = float(maximum);
}

void TrommelVellcourtLevelingIndicator::OnLevel(int level)
{
    if (engine::Text* t = data.curLevelText.Get()) t->SetText(std::to_string(level));
    if (engine::Text* t = data.nextLevelText.Get()) t->SetText(std::to_string(level + 1));
    targetScore = curScore = 0.f;
    maxScore = 1.f;
    dampingVelocity = 0.f;
    if (ProgressBar* bar = data.progressBar.Get()) bar->SetValue(0.f);
    isTrigerred = false;
    if (MBTweenAnimation* animation = data.scaleAnimation.Get()) animation->SetBeginStateImmediately();
}

// A maximum of zero, as before the first token pair, gives an empty bar instead of a division by
// zero. 30 of 40 tokens give 0.75, and 50 of 40 are held at 1.
float TrommelVellcourtLevelingIndicator::BarValue() const { return maxScore > 0.f ? std::clamp(curScore / maxScore, 0.f, 1.f) : 0.f; }

void TrommelVellcourtLevelingIndicator::Update()
{
    curScore = engine::SmoothDamp(curScore, targetScore, dampingVelocity, data.scoreDamping, engine::Time::DeltaTime());
    const float value = BarValue();
    if (ProgressBar* bar = data.progressBar.Get()) bar->SetValue(value);
    if (value > 0.999f && !isTrigerred) {
        isTrigerred = true;
        if (MBTweenAnimation* animation = data.scaleAnimation.Get()) animation->SetEndState(0.f);
    }
}

// ---- score label

void MinigameScoresLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    auto* manager = container->GetService<GameManager>();
    if (!manager) return;
    manager->Score()
        .AsObservable()
        .Subscribe([this](int score) {
            if (engine::Text* label = data.scoresLabel.Get()) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

// ---- tutorial arrows

void TutorialArrow::ChangeArrow()
{
    timeRemaining = data.chngeTime;
    const int count = static_cast<int>(data.arrowsObjects.size());
    curArrowIndex = count > 0 ? (curArrowIndex + 1) % count : -1;
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* arrow = data.arrowsObjects[std::size_t(i)].Get()) arrow->SetActive(i == curArrowIndex);
}

void TutorialArrow::Update()
{
    if (timeRemaining > 0.f) timeRemaining -= engine::Time::DeltaTime();
    if (timeRemaining <= 0.f) ChangeArrow();
}

void TrommelUIDebugInfo::DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*)
{
    GetGameObject()->SetActive(false);
}

// ---- drum

void TrommelController::Update()
{
    angle += data.rotationSpeed * engine::Time::DeltaTime();
    if (engine::Transform* part = data.rotationPart.Get())
        part->SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 0.f, 1.f)));
}

void TrommelController::OnCollisionStay(const engine::Collision& collision)
{
    engine::Rigidbody* body = collision.rigidbody;
    if (!body) return;
    for (int i = 0; i < collision.contactCount; ++i) {
        const engine::ContactPoint& contact = collision.contacts[std::size_t(i)];
        const glm::vec3 along = glm::cross(contact.normal, glm::vec3(0.f, 0.f, -1.f));
        const float l = glm::length(along);
        if (l > 0.f) body->AddForceAtPosition(along / l * data.rotationSpeedFactor, contact.point);
    }
}

} // namespace TrommelGame
