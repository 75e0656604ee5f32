#include "minigames/framework/MinigameBoostersPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/DependancyContainer.h"
#include "minigames/framework/MinigameBoosterContract.h"
#include "minigames/framework/MinigameManager.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveConfiguration.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"
#include "ui/BoostersCollectBar.h"

#include <algorithm>

namespace Minigames::Framework {

using States = MinigameBoosterActor::States;

// ---- item

void MinigameBoostersPopupItem::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                     rx::CompositeDisposable* givenLifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, givenLifetime);
    if (engine::Button* button = data.activationButton.Get())
        button->OnClick().AddListener([this] { ButtonPressHandler(false); });
    if (engine::Text* timer = data.timerText.Get()) timer->GetGameObject()->SetActive(false);
    auto particlesOf = [](const engine::Ref<engine::GameObject>& root) {
        engine::GameObject* object = root.Get();
        return engine::Ref<engine::ParticleSystem>(object ? object->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr);
    };
    run_.readyParticles = particlesOf(data.readyParticlesRoot);
    run_.activationParticles = particlesOf(data.activationParticlesRoot);
    run_.activeParticles = particlesOf(data.activeParticlesRoot);
    if (engine::Image* icon = data.bonusIconImage.Get()) icon->SetFillAmount(1.f);
}

void MinigameBoostersPopupItem::Init(std::string minigameName, std::string boosterName)
{
    run_.buttonPressed = GetComponent<engine::Animator>();
    run_.minigameName = std::move(minigameName);
    run_.boosterName = std::move(boosterName);
    if (engine::Text* name = data.nameText.Get())
        name->SetText(TextProvider::GetUniversalBoosterTitle(run_.boosterName));
    MinigameManager* manager = Manager();
    auto* configuration = run_.scene.Get<Lobby::Model::Generated::ConfigurationReactive>();
    if (configuration && manager)
        for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
            if (definition.BoosterName.value_or(std::string()) != run_.boosterName) continue;
            const bool filed = std::any_of(run_.boosterActors.begin(), run_.boosterActors.end(),
                                           [&](const auto& entry) { return entry.first == definition.Tier; });
            if (filed) continue;
            MinigameBoosterActor* actor = manager->GetBoosterActor(run_.boosterName, definition.Tier);
            if (!actor) continue;
            run_.actor = actor;
            run_.boosterActors.emplace_back(definition.Tier, actor);
            if (!run_.scene.LifetimeEnded())
                actor->State().Subscribe([this](States) { RefreshButtonState(); }).AddTo(run_.scene.Subscriptions());
        }
    auto* userController = run_.scene.Get<IUserBalanceSource>();
    if (userController && !run_.scene.LifetimeEnded())
        if (auto* balance = userController->UserBalance()) {
            rx::Observable<int> count = balance->GetBoostersCount(run_.minigameName, run_.boosterName);
            if (count)
                count
                    .Subscribe([this](int value) {
                        run_.counter = value;
                        if (engine::Text* text = data.countText.Get()) text->SetText(std::to_string(value));
                        SetIcons();
                        RefreshButtonState();
                    })
                    .AddTo(run_.scene.Subscriptions());
        }
    if (manager && !run_.scene.LifetimeEnded())
        manager->ContinueAccepted()
            .Subscribe([this](bool accepted) {
                if (accepted) ForceReady(true);
            })
            .AddTo(run_.scene.Subscriptions());
    RefreshButtonState();
}

MinigameManager* MinigameBoostersPopupItem::Manager() const
{
    return run_.scene.Get<MinigameManager>();
}

bool MinigameBoostersPopupItem::IsInteractable() const
{
    const engine::Button* button = data.activationButton.Get();
    return button && button->Interactable();
}

void MinigameBoostersPopupItem::RefreshButtonState()
{
    bool ready = run_.counter > 0;
    for (const auto& [tier, actor] : run_.boosterActors)
        if (actor && actor->State().Value() != States::Ready) ready = false;
    if (engine::Button* button = data.activationButton.Get()) button->SetInteractable(ready);
}

void MinigameBoostersPopupItem::SetIcons()
{
    if (engine::Image* icon = data.bonusIconImage.Get())
        icon->SetSprite(SpritesProvider::GetBoosterActvationButtonIcon(run_.minigameName, run_.boosterName));
    if (engine::Image* back = data.bonusBackImage.Get())
        back->SetSprite(SpritesProvider::GetBoosterActvationButtonBackIcon(run_.minigameName, run_.boosterName));
}

MinigameBoosterActor* MinigameBoostersPopupItem::TierZeroActor() const
{
    for (const auto& [tier, actor] : run_.boosterActors)
        if (tier == 0) return actor.Get();
    return nullptr;
}

void MinigameBoostersPopupItem::ButtonPressHandler(bool freeUse)
{
    MinigameManager* manager = Manager();
    if (!manager) return;
    if (!freeUse && (manager->MinigameState().Value() != MinigameStates::Active ||
                     !manager->IsBoosterInteractable().Value() || manager->AttemptsLeft().Value() <= 0))
        return;
    MinigameBoosterActor* actor = TierZeroActor();
    if (!actor || !manager->CanBoosterActivate(actor)) return;
    if (!freeUse && !manager->TryToSpendBooster(run_.boosterName)) return;
    run_.activeBoosterDisposable.Clear();
    actor->OnActivationStartAsObservable()
        .Subscribe([this](MinigameBoosterActor*) { StartEffects(); })
        .AddTo(run_.activeBoosterDisposable);
    actor->OnActivationEndAsObservable()
        .Subscribe([this](MinigameBoosterActor*) { EndEffects(); })
        .AddTo(run_.activeBoosterDisposable);
    actor->OnCooldownEndAsObservable()
        .Subscribe([this](MinigameBoosterActor*) { ReadyEffects(); })
        .AddTo(run_.activeBoosterDisposable);
    actor->DurationPercentLeft()
        .Subscribe([this](float left) {
            if (engine::Image* icon = data.bonusIconImage.Get()) icon->SetFillAmount(left);
        })
        .AddTo(run_.activeBoosterDisposable);
    actor->CooldownSecondsLeft()
        .Subscribe([this](int seconds) {
            if (engine::Text* timer = data.timerText.Get()) timer->SetText(std::to_string(seconds));
        })
        .AddTo(run_.activeBoosterDisposable);
    actor->Activate();
}

void MinigameBoostersPopupItem::Restart(engine::ParticleSystem* particles)
{
    if (!particles) return;
    // Stopping first makes a system that is still playing begin again.
    particles->Stop(true);
    particles->Play(true);
}

void MinigameBoostersPopupItem::StartEffects()
{
    if (engine::Animator* animator = run_.buttonPressed.Get()) animator->Play(PressedState);
    Restart(run_.activationParticles.Get());
    Restart(run_.activeParticles.Get());
    if (engine::Text* timer = data.timerText.Get()) timer->GetGameObject()->SetActive(false);
    RefreshButtonState();
}

void MinigameBoostersPopupItem::EndEffects()
{
    if (engine::Text* timer = data.timerText.Get()) timer->GetGameObject()->SetActive(true);
    if (engine::ParticleSystem* p = run_.activeParticles.Get()) p->Stop(true);
}

void MinigameBoostersPopupItem::ReadyEffects()
{
    run_.activeBoosterDisposable.Clear();
    if (engine::Text* timer = data.timerText.Get()) timer->GetGameObject()->SetActive(false);
    if (engine::Animator* animator = run_.buttonPressed.Get()) animator->Play(ResetState);
    Restart(run_.readyParticles.Get());
    RefreshButtonState();
}

void MinigameBoostersPopupItem::OnEnable()
{
    if (MinigameBoosterActor* actor = run_.actor.Get())
        if (actor->State().Value() == States::Active) StartEffects();
}

void MinigameBoostersPopupItem::ForceReady(bool)
{
    for (const auto& [tier, actor] : run_.boosterActors)
        if (MinigameBoosterActor* a = actor.Get()) a->ForceStateReadyOnContinue();
    for (auto* p : {run_.readyParticles.Get(), run_.activationParticles.Get(), run_.activeParticles.Get()})
        if (p) p->Stop(true);
}

void MinigameBoostersPopupItem::BoosterUseOnContinue() { StartCoroutine(UseOnContinue()); }

engine::Routine MinigameBoostersPopupItem::UseOnContinue()
{
    co_await engine::WaitUntil([this] {
        MinigameManager* manager = Manager();
        return !manager || manager->MinigameState().Value() == MinigameStates::Active;
    });
    // The free use then runs its whole duration: forcing the actor back to Ready a frame later
    // would end what the player was given.
    ButtonPressHandler(true);
}

void MinigameBoostersPopupItem::Dispose()
{
    run_.activeBoosterDisposable.Dispose();
}

// ---- panel

void MinigameBoostersPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    if (MinigameManager* manager = Manager()) {
        manager->MinigameState().Subscribe([this](MinigameStates) { Refresh(); }).AddTo(*lifetime);
        manager->IsBoosterInteractable().Subscribe([this](bool) { Refresh(); }).AddTo(*lifetime);
    }
    run_.boosterLocationLeft.Subscribe([this](bool left) { SetBoosterLocation(left); }).AddTo(*lifetime);
}

void MinigameBoostersPopup::DependancyStart()
{
    auto* scene = run_.container.Container();
    auto* configuration =
        run_.container ? run_.container->GetService<Lobby::Model::Generated::ConfigurationReactive>() : nullptr;
    if (scene && configuration && data.boosterItemTemplate)
        for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
            if (definition.Tier != 0 || definition.MinigameKey.value_or(std::string()) != MinigameManager::MinigameName_Universal_Key)
                continue;
            const std::string name = definition.BoosterName.value_or(std::string());
            if (GetBoosterItem(name)) continue;
            engine::GameObject* copy = scene->Instantiate(data.boosterItemTemplate.Get());
            auto* item = copy ? copy->GetComponent<MinigameBoostersPopupItem>() : nullptr;
            if (!item) continue;
            copy->SetActive(true);
            item->Init(definition.MinigameKey.value_or(std::string()), name);
            run_.items.emplace_back(item);
        }
    const bool left = engine::PlayerPrefs::GetInt(BoosterLocationLeftKey, 1) == 1;
    // An unchanged side notifies nobody, and the buttons are new.
    if (left == run_.boosterLocationLeft.Value()) SetBoosterLocation(left);
    run_.boosterLocationLeft.SetValue(left);
}

MinigameManager* MinigameBoostersPopup::Manager() const
{
    return run_.container.Get<MinigameManager>();
}

void MinigameBoostersPopup::Refresh()
{
    MinigameManager* manager = Manager();
    if (!manager) return;
    const bool show =
        manager->MinigameState().Value() == MinigameStates::Active && manager->IsBoosterInteractable().Value();
    if (show && !IsVisible()) ShowPopup();
    else if (!show && IsVisible()) HidePopup();
}

void MinigameBoostersPopup::SetBoosterLocation(bool left)
{
    engine::RectTransform* root = left ? data.boosterItemsLeftRoot.Get() : data.boosterItemsRightRoot.Get();
    if (!root) return;
    for (const auto& item : run_.items)
        if (item) item->GetTransform()->SetParent(root, false);
}

MinigameBoostersPopupItem* MinigameBoostersPopup::GetBoosterItem(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= run_.items.size()) return nullptr;
    return run_.items[static_cast<std::size_t>(index)].Get();
}

MinigameBoostersPopupItem* MinigameBoostersPopup::GetBoosterItem(std::string_view boosterName) const
{
    for (const auto& item : run_.items)
        if (item && item->BoosterName() == boosterName) return item.Get();
    return nullptr;
}

void MinigameBoostersPopup::Dispose()
{
    auto* scene = run_.container.Container();
    for (const auto& item : run_.items)
        if (item && scene) scene->Destroy(item->GetGameObject());
    run_.items.clear();
}

} // namespace Minigames::Framework
