#include "minigames/framework/MinigameBoostersPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/DependancyContainer.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/framework/MinigameBoosterContract.h"
#include "minigames/framework/MinigameManager.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveConfiguration.h"
#include "services/SpritesProvider.h"

#include <algorithm>

namespace Minigames::Framework {

using States = MinigameBoosterActor::States;

// ---- item

void MinigameBoostersPopupItem::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                     rx::CompositeDisposable* givenLifetime)
{
    _scene = MinigameCommons::ContainerHandle(container, givenLifetime);
    _configuration = container->GetService<Lobby::Model::Generated::ConfigurationReactive>();
    _userController = container->GetService<IUserBalanceSource>();
    _minigameManager = container->GetService<MinigameManager>();
    if (engine::Button* button = activationButton.Get())
        button->OnClick().AddListener([this] { ButtonPressHandler(false); });
    if (engine::Text* timer = timerText.Get()) timer->GetGameObject()->SetActive(false);
    auto particlesOf = [](const engine::Ref<engine::GameObject>& root) {
        engine::GameObject* object = root.Get();
        return engine::Ref<engine::ParticleSystem>(object ? object->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr);
    };
    readyParticles = particlesOf(readyParticlesRoot);
    activationParticles = particlesOf(activationParticlesRoot);
    activeParticles = particlesOf(activeParticlesRoot);
    if (engine::Image* icon = bonusIconImage.Get()) icon->SetFillAmount(1.f);
}

void MinigameBoostersPopupItem::Init(std::string minigameName, std::string boosterName)
{
    buttonPressed = GetComponent<engine::Animator>();
    _minigameName = std::move(minigameName);
    _boosterName = std::move(boosterName);
    if (_configuration && _minigameManager)
        for (const Lobby::Model::Generated::Booster& definition : _configuration->Boosters()) {
            if (definition.BoosterName.value_or(std::string()) != _boosterName) continue;
            const bool filed = std::any_of(_boosterActors.begin(), _boosterActors.end(),
                                           [&](const auto& entry) { return entry.first == definition.Tier; });
            if (filed) continue;
            MinigameBoosterActor* actor = _minigameManager->GetBoosterActor(_boosterName, definition.Tier);
            if (!actor) continue;
            _actor = actor;
            _boosterActors.emplace_back(definition.Tier, actor);
            if (!_scene.LifetimeEnded())
                actor->State().Subscribe([this](States) { RefreshButtonState(); }).AddTo(_scene.Subscriptions());
        }
    if (_userController && !_scene.LifetimeEnded())
        if (auto* balance = _userController->UserBalance()) {
            rx::Observable<int> count = balance->GetBoostersCount(_minigameName, _boosterName);
            if (count)
                count
                    .Subscribe([this](int value) {
                        _counter = value;
                        if (engine::Text* text = countText.Get()) text->SetText(std::to_string(value));
                        SetIcons();
                        RefreshButtonState();
                    })
                    .AddTo(_scene.Subscriptions());
        }
    if (_minigameManager && !_scene.LifetimeEnded())
        _minigameManager->ContinueAccepted()
            .Subscribe([this](bool accepted) {
                if (accepted) ForceReady(true);
            })
            .AddTo(_scene.Subscriptions());
    RefreshButtonState();
}

bool MinigameBoostersPopupItem::IsInteractable() const
{
    const engine::Button* button = activationButton.Get();
    return button && button->Interactable();
}

void MinigameBoostersPopupItem::RefreshButtonState()
{
    bool ready = _counter > 0;
    for (const auto& [tier, actor] : _boosterActors)
        if (actor && actor->State().Value() != States::Ready) ready = false;
    if (engine::Button* button = activationButton.Get()) button->SetInteractable(ready);
}

void MinigameBoostersPopupItem::SetIcons()
{
    if (engine::Image* icon = bonusIconImage.Get())
        icon->SetSprite(SpritesProvider::GetBoosterActvationButtonIcon(_minigameName, _boosterName));
    if (engine::Image* back = bonusBackImage.Get())
        back->SetSprite(SpritesProvider::GetBoosterActvationButtonBackIcon(_minigameName, _boosterName));
}

MinigameBoosterActor* MinigameBoostersPopupItem::TierZeroActor() const
{
    for (const auto& [tier, actor] : _boosterActors)
        if (tier == 0) return actor.Get();
    return nullptr;
}

void MinigameBoostersPopupItem::ButtonPressHandler(bool freeUse)
{
    if (!_minigameManager) return;
    if (!freeUse && (_minigameManager->MinigameState().Value() != MinigameStates::Active ||
                     !_minigameManager->IsBoosterInteractable().Value() || _minigameManager->AttemptsLeft().Value() <= 0))
        return;
    MinigameBoosterActor* actor = TierZeroActor();
    if (!actor || !_minigameManager->CanBoosterActivate(actor)) return;
    if (!freeUse && !_minigameManager->TryToSpendBooster(_boosterName)) return;
    _activeBoosterDisposable->Clear();
    actor->OnActivationStartAsObservable().Subscribe([this](MinigameBoosterActor*) { StartEffects(); }).AddTo(_activeBoosterDisposable);
    actor->OnActivationEndAsObservable().Subscribe([this](MinigameBoosterActor*) { EndEffects(); }).AddTo(_activeBoosterDisposable);
    actor->OnCooldownEndAsObservable().Subscribe([this](MinigameBoosterActor*) { ReadyEffects(); }).AddTo(_activeBoosterDisposable);
    actor->DurationPercentLeft()
        .Subscribe([this](float left) {
            if (engine::Image* icon = bonusIconImage.Get()) icon->SetFillAmount(left);
        })
        .AddTo(_activeBoosterDisposable);
    actor->CooldownSecondsLeft()
        .Subscribe([this](int seconds) {
            if (engine::Text* timer = timerText.Get()) timer->SetText(std::to_string(seconds));
        })
        .AddTo(_activeBoosterDisposable);
    actor->Activate();
}

void MinigameBoostersPopupItem::Restart(engine::ParticleSystem* particles)
{
    if (!particles) return;
    particles->Stop(true);
    particles->Play(true);
}

void MinigameBoostersPopupItem::StartEffects()
{
    if (engine::Animator* animator = buttonPressed.Get()) animator->Play(PressedState);
    Restart(activationParticles.Get());
    Restart(activeParticles.Get());
    if (engine::Text* timer = timerText.Get()) timer->GetGameObject()->SetActive(false);
    RefreshButtonState();
}

void MinigameBoostersPopupItem::EndEffects()
{
    if (engine::Text* timer = timerText.Get()) timer->GetGameObject()->SetActive(true);
    if (engine::ParticleSystem* p = activeParticles.Get()) p->Stop(true);
}

void MinigameBoostersPopupItem::ReadyEffects()
{
    _activeBoosterDisposable->Clear();
    if (engine::Text* timer = timerText.Get()) timer->GetGameObject()->SetActive(false);
    if (engine::Animator* animator = buttonPressed.Get()) animator->Play(ResetState);
    Restart(readyParticles.Get());
    RefreshButtonState();
}

void MinigameBoostersPopupItem::OnEnable()
{
    if (MinigameBoosterActor* actor = _actor.Get())
        if (actor->State().Value() == States::Active) StartEffects();
}

void MinigameBoostersPopupItem::ForceReady(bool)
{
    for (const auto& [tier, actor] : _boosterActors)
        if (MinigameBoosterActor* a = actor.Get()) a->ForceStateReadyOnContinue();
    for (auto* p : {readyParticles.Get(), activationParticles.Get(), activeParticles.Get()})
        if (p) p->Stop(true);
}

void MinigameBoostersPopupItem::BoosterUseOnContinue() { StartCoroutine(UseOnContinue()); }

engine::Routine MinigameBoostersPopupItem::UseOnContinue()
{
    co_await engine::WaitUntil([this] {
        return !_minigameManager || _minigameManager->MinigameState().Value() == MinigameStates::Active;
    });
    // The free use then runs its whole duration: forcing the actor back to Ready a frame later
    // would end what the player was given.
    ButtonPressHandler(true);
}

void MinigameBoostersPopupItem::Dispose() { _activeBoosterDisposable->Dispose(); }

// ---- panel

void MinigameBoostersPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _minigameManager = container->GetService<MinigameManager>();
    if (_minigameManager) {
        _minigameManager->MinigameState().Subscribe([this](MinigameStates) { Refresh(); }).AddTo(*lifetime);
        _minigameManager->IsBoosterInteractable().Subscribe([this](bool) { Refresh(); }).AddTo(*lifetime);
    }
    _boosterLocationLeft.Subscribe([this](bool left) { SetBoosterLocation(left); }).AddTo(*lifetime);
}

void MinigameBoostersPopup::DependancyStart()
{
    auto* scene = _container.Container();
    auto* configuration = _container ? _container->GetService<Lobby::Model::Generated::ConfigurationReactive>() : nullptr;
    if (scene && configuration && _boosterItemTemplate)
        for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
            if (definition.Tier != 0 || definition.MinigameKey.value_or(std::string()) != MinigameManager::MinigameName_Universal_Key)
                continue;
            const std::string name = definition.BoosterName.value_or(std::string());
            if (GetBoosterItem(name)) continue;
            engine::GameObject* copy = scene->Instantiate(_boosterItemTemplate.Get());
            auto* item = copy ? copy->GetComponent<MinigameBoostersPopupItem>() : nullptr;
            if (!item) continue;
            copy->SetActive(true);
            item->Init(definition.MinigameKey.value_or(std::string()), name);
            _items.emplace_back(item);
        }
    const bool left = engine::PlayerPrefs::GetInt(BoosterLocationLeftKey, 1) == 1;
    // An unchanged side notifies nobody, and the buttons are new.
    if (left == _boosterLocationLeft.Value()) SetBoosterLocation(left);
    _boosterLocationLeft.SetValue(left);
}

void MinigameBoostersPopup::Refresh()
{
    if (!_minigameManager) return;
    const bool show = _minigameManager->MinigameState().Value() == MinigameStates::Active &&
                      _minigameManager->IsBoosterInteractable().Value();
    if (show && !IsVisible()) ShowPopup();
    else if (!show && IsVisible()) HidePopup();
}

void MinigameBoostersPopup::SetBoosterLocation(bool left)
{
    engine::RectTransform* root = left ? _boosterItemsLeftRoot.Get() : _boosterItemsRightRoot.Get();
    if (!root) return;
    for (const auto& item : _items)
        if (item) item->GetTransform()->SetParent(root, false);
}

MinigameBoostersPopupItem* MinigameBoostersPopup::GetBoosterItem(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return nullptr;
    return _items[static_cast<std::size_t>(index)].Get();
}

MinigameBoostersPopupItem* MinigameBoostersPopup::GetBoosterItem(std::string_view boosterName) const
{
    for (const auto& item : _items)
        if (item && item->BoosterName() == boosterName) return item.Get();
    return nullptr;
}

void MinigameBoostersPopup::Dispose()
{
    auto* scene = _container.Container();
    for (const auto& item : _items)
        if (item && scene) scene->Destroy(item->GetGameObject());
    _items.clear();
}

} // namespace Minigames::Framework
