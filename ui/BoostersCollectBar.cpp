#include "ui/BoostersCollectBar.h"

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/MBTweenAnimation.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/RecordsConfiguration.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"
#include "ui/MovingPointKinds.h"

using Lobby::Model::Generated::BalanceReactive;

std::vector<MinigameCommons::ServiceRef> BoostersCollectBar::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<BoostersCollectBar>(this)};
}

void BoostersCollectBar::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    MovingPointsReceptacle::DependencyInitialize(container, lifetime);
    if (!container) return;
    run_.userController = container->GetService<IUserBalanceSource>();
    run_.configuration = container->GetService<Lobby::Model::Generated::Configuration>();
}

void BoostersCollectBar::OnSubmit(MovingPoint* point)
{
    run_.boosterCountDisposable.Clear();
    MovingPointsReceptacle::OnSubmit(point);

    std::string name;
    if (auto* roulette = dynamic_cast<RouletteItemMovingPoint*>(point))
        name = roulette->MaterialName();
    else if (auto* milestone = dynamic_cast<MilestoneRewardMovingPoint*>(point))
        name = milestone->MaterialName();

    if (!name.empty()) {
        BalanceReactive* balance = run_.userController ? run_.userController->UserBalance() : nullptr;
        rx::Observable<int> source;
        if (name == "boosters") {
            if (engine::Image* icon = data._iconImage.Get())
                if (engine::Sprite* sprite = SpritesProvider::GetMaterialIcon("UniversalBooster")) icon->SetSprite(sprite);
            if (balance && run_.configuration) source = balance->GetSumBoostersCount(run_.configuration->Boosters());
            if (engine::Text* label = data._boosterName.Get())
                label->SetText(TextProvider::GetMaterialName("Boosters"));
        } else {
            std::string minigame, booster;
            if (BalanceReactive::ParseBoosterName(name, minigame, booster)) {
                if (balance) source = balance->GetBoostersCount(minigame, booster);
                RecalculateIcon(minigame, booster);
                std::string title = TextProvider::GetUniversalBoosterTitle(booster);
                if (!title.empty())
                    if (engine::Text* label = data._boosterName.Get()) label->SetText(std::move(title));
            }
        }
        if (source) {
            engine::Ref<BoostersCollectBar> self(this);
            source
                .Subscribe([self](int value) {
                    if (auto* bar = self.Get()) bar->run_.count = value;
                })
                .AddTo(run_.boosterCountDisposable);
            if (engine::Text* label = data._minigameName.Get()) label->GetGameObject()->SetActive(false);
        }
    }

    if (MBTweenAnimation* show = data._showAnimation.Get()) show->SetEndState(0.f);
    UpdateLabel();
    if (run_.hideCo.IsRunning()) {
        run_.hideCo.Stop();
        if (MBTweenAnimation* show = data._showAnimation.Get()) show->SetEndState(0.f);
    }
}

void BoostersCollectBar::RecalculateIcon(const std::string& minigame, const std::string& booster)
{
    engine::Sprite* sprite = SpritesProvider::GetBoosterIcon(minigame, booster);
    if (!sprite) sprite = SpritesProvider::GetBoosterIcon("Universal", booster);
    if (sprite)
        if (engine::Image* icon = data._iconImage.Get()) icon->SetSprite(sprite);
}

void BoostersCollectBar::UpdateLabel()
{
    if (engine::Text* label = data._countLabel.Get()) label->SetText(std::to_string(run_.count - GetSumOfDeltas()));
}

void BoostersCollectBar::OnPieceComplete(int pieceDelta)
{
    MovingPointsReceptacle::OnPieceComplete(pieceDelta);
    UpdateLabel();
    if (engine::Animation* bounce = data._bounceAnimation.Get()) {
        bounce->Stop();
        bounce->Rewind();
        bounce->Play();
    }
    if (engine::ParticleSystem* particles = data._bounceParticles.Get()) particles->Play(true);
    // Nothing left in flight; compared by number, not by the label's text, so a bar without a
    // label still closes.
    if (run_.count - GetSumOfDeltas() == run_.count) {
        run_.hideCo.Stop();
        run_.hideCo = StartCoroutine(WaitAndCloseCorr());
    }
}

engine::Routine BoostersCollectBar::WaitAndCloseCorr()
{
    co_await engine::WaitForSeconds(data._secondsDelayBeforeClosing);
    if (MBTweenAnimation* show = data._showAnimation.Get()) show->SetBeginState(0.f);
}

void BoostersCollectBar::Dispose()
{
    run_.boosterCountDisposable.Dispose();
    MovingPointsReceptacle::Dispose();
}
