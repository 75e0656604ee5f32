#include "ui/FramePrefabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "engine/anim/Animation.h"
#include "ui/LoadingManager.h"
#include "ui/LoadingView.h"
#include "ui/SpendResourceLoadingView.h"
#include "ui/SplashScreen.h"

#include <string>

namespace MinigameCommons {
namespace {

using engine::Color;
using engine::GameObject;
using engine::UiFactory;

// A full-screen overlay canvas under `root`, drawn at `sortingOrder`.
engine::Canvas* AddOverlayCanvas(GameObject& root, int sortingOrder)
{
    engine::Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    canvas->GetTransform()->SetParent(root.GetTransform(), false);
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

// A fade of the whole canvas over `duration` seconds, the show/hide animation of a screen.
MBTweenAnimation* AddFade(GameObject* canvasObject, float duration)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(canvasObject, duration);
    auto* animation = canvasObject->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    // The tween list has to be filled before this call, since the begin state is applied through
    // it. Begin is the hidden side of a show/hide animation, so whatever gets a fade here starts
    // out hidden.
    animation->SetBeginStateImmediately();
    return animation;
}

// Every label gets the same 900 by 120 box with its text centred in it, so `position` moves the
// box and the text keeps its middle there whatever its length.
engine::Text* AddLabel(engine::Transform* parent, std::string name, std::string text, int size, glm::vec2 position,
                       const Color& color)
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), std::move(text), size, {900.f, 120.f});
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(color);
    // The cast is unchecked: it relies on the factory giving every text a RectTransform.
    static_cast<engine::RectTransform*>(label->GetTransform())->SetAnchoredPosition(position);
    return label;
}

// A spinner that turns while it is active.
engine::RectTransform* AddSpinner(engine::Transform* parent, glm::vec2 position)
{
    auto* indicator = UiFactory::CreateRect(parent, "Indicator", {120.f, 120.f});
    indicator->SetAnchoredPosition(position);
    UiFactory::CreateImage(indicator, "Spinner", {100.f, 100.f}, Color(1.f, 1.f, 1.f, 0.8f))
        ->GetGameObject()
        ->AddComponent<LoadingIndicator>();
    return indicator;
}

void BuildDefaultLoadingView(GameObject& root, const Color& background, const Color& bar)
{
    auto* view = root.AddComponent<DefaultLoadingView>();
    engine::Canvas* canvas = AddOverlayCanvas(root, FramePrefabs::LoadingViewSortingOrder);
    engine::Transform* screen = canvas->GetTransform();
    UiFactory::CreatePanel(screen, "Background", background);
    AddLabel(screen, "Title", "LOADING", 64, {0.f, 120.f}, Color(1.f, 0.85f, 0.25f, 1.f));

    auto* progress = UiFactory::CreateRect(screen, "Progress", {760.f, 200.f});
    progress->SetAnchoredPosition({0.f, -120.f});
    auto* track = UiFactory::CreateImage(progress, "ProgressTrack", {720.f, 40.f}, Color(1.f, 1.f, 1.f, 0.18f));
    auto* fill = UiFactory::CreateImage(track->GetTransform(), "ProgressFill", {720.f, 40.f}, bar);
    fill->SetType(engine::Image::Type::Filled);
    fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.f);
    engine::Text* percent = AddLabel(progress, "ProgressLabel", "0%", 44, {0.f, 80.f}, Color::White());
    engine::RectTransform* indicator = AddSpinner(screen, {0.f, -340.f});

    // The player's id in the bottom-left corner and the build's version in the bottom-right one,
    // for a support request's screenshot.
    const Color faint(1.f, 1.f, 1.f, 0.6f);
    engine::Text* player = AddLabel(screen, "PlayerId", "", 30, {-300.f, -900.f}, faint);
    player->GetRectTransform()->SetSizeDelta({420.f, 60.f});
    player->SetAlignment(engine::TextAnchor::MiddleLeft);
    player->GetGameObject()->SetActive(false);
    engine::Text* version = AddLabel(screen, "Version", "", 30, {300.f, -900.f}, faint);
    version->GetRectTransform()->SetSizeDelta({420.f, 60.f});
    version->SetAlignment(engine::TextAnchor::MiddleRight);

    // Begin state shown, end state gone.
    MBTweenCanvasGroup* fade = MBTweenCanvasGroup::AddFade(canvas->GetGameObject(), 0.25f);
    fade->startAlpha = 1.f;
    fade->endAlpha = 0.f;
    auto* animation = canvas->GetGameObject()->AddComponent<MBTweenAnimation>();
    animation->tweens = {{fade, 0.f, false}};
    animation->SetEndStateImmediately();

    view->data = {._viewRoot = canvas->GetGameObject(), ._showAnimation = animation};
    LoadingView::Data& shared = view->LoadingView::data;
    shared._loadingIndicatorRoot = indicator->GetGameObject();
    shared._playerId = player;
    shared._buildVersionText = version;
    shared.progressBar = fill;
    shared.progressLabel = percent;
}

std::shared_ptr<engine::AnimationClip> AddClip(GameObject* object, std::string name, float length)
{
    auto clip = std::make_shared<engine::AnimationClip>(std::move(name), length, engine::WrapMode::Once);
    auto* animation = object->AddComponent<engine::Animation>();
    animation->AddClip(clip);
    animation->SetClip(clip);
    // Playback waits for an explicit start, so spin and break do not run merely because the view
    // was built.
    animation->SetPlayAutomatically(false);
    return clip;
}

// One presentation of a spent resource: the piece that flies in, spins and breaks over a
// background that fades in behind it.
SpendResourceLoadingView::ResourceConfig BuildResourcePresentation(engine::Transform* screen, std::string resourceName,
                                                                   const Color& colour)
{
    SpendResourceLoadingView::ResourceConfig config;
    config.ResourceName = resourceName;
    auto* root = UiFactory::CreateRect(screen, resourceName, {1080.f, 1920.f});
    root->StretchToParent();
    config.Root = root->GetGameObject();
    // Created first among the children of this root, so the pieces and the label that follow are
    // drawn over it. It has a fade of its own, separate from the label's.
    engine::Image* back = UiFactory::CreatePanel(root, "Background", colour);
    config.BackShowAnimation = AddFade(back->GetGameObject(), 0.25f);
    auto* moveIn = UiFactory::CreateRect(root, "MoveIn", {400.f, 400.f});
    config.MoveInRoot = moveIn->GetGameObject();
    // A child of MoveIn, so it travels with it, 120 units above its origin.
    auto* target = UiFactory::CreateRect(moveIn, "Target", {10.f, 10.f});
    target->SetAnchoredPosition({0.f, 120.f});
    config.MoveInTarget = target;
    // The piece hangs under the presentation's root and not under MoveIn, so moving MoveInRoot
    // does not carry it along.
    engine::Image* piece = UiFactory::CreateImage(root, "Resource", {220.f, 140.f}, Color(1.f, 0.85f, 0.25f, 1.f));
    config.ResourceRoot = piece->GetGameObject();
    config.FlyingDuration = 0.45f;
    // The scale is 1 at time 0 and 1.6 at time 1, passing 1.3 at 0.5. The curve's axis ends at 1,
    // whereas the flight above lasts 0.45 seconds.
    config.ScaleOverLifeTime = engine::AnimationCurve::EaseInOut(0.f, 1.f, 1.f, 1.6f);
    auto* spin = UiFactory::CreateRect(piece->GetTransform(), "Spin", {220.f, 140.f});
    AddClip(spin->GetGameObject(), "Spin", 0.5f);
    // AddClip returns the clip, so the component it added is fetched here. Spin and break each
    // need an object of their own: with two Animation components on one object this lookup could
    // not tell them apart.
    config.SpinAnimation = spin->GetGameObject()->GetComponent<engine::Animation>();
    auto* breaking = UiFactory::CreateRect(piece->GetTransform(), "Break", {220.f, 140.f});
    AddClip(breaking->GetGameObject(), "Break", 0.35f);
    config.BreakAnimation = breaking->GetGameObject()->GetComponent<engine::Animation>();
    auto* particles = UiFactory::CreateRect(root, "BreakParticles", {400.f, 400.f});
    config.BreakParticlesRoot = particles->GetGameObject();
    engine::Text* spend = AddLabel(root, "SpendLabel", "-1", 72, {0.f, 320.f}, Color::White());
    config.SpendLabelAnimation = AddFade(spend->GetGameObject(), 0.3f);
    return config;
}

void BuildSpendResourceView(GameObject& root)
{
    auto* view = root.AddComponent<SpendResourceLoadingView>();
    engine::Canvas* canvas = AddOverlayCanvas(root, FramePrefabs::LoadingViewSortingOrder);
    engine::Transform* screen = canvas->GetTransform();
    auto* content = UiFactory::CreateRect(screen, "View", {1080.f, 1920.f});
    content->StretchToParent();
    view->data._view = content->GetGameObject();
    view->data._resourceConfigs.push_back(
        BuildResourcePresentation(content, "ticket", Color(0.05f, 0.16f, 0.22f, 1.f)));
    view->data._resourceConfigs.push_back(
        BuildResourcePresentation(content, "trainingTicket", Color(0.05f, 0.22f, 0.14f, 1.f)));
    engine::Text* loading = AddLabel(content, "LoadingLabel", "LOADING", 56, {0.f, -420.f}, Color::White());
    view->data._loadingLabelRoot = loading->GetGameObject();
    view->LoadingView::data._loadingIndicatorRoot = AddSpinner(content, {0.f, -560.f})->GetGameObject();
}

} // namespace

void FramePrefabs::Register()
{
    using engine::Resources;
    if (!Resources::IsRegistered(DefaultLoadingViewPath)) {
        Resources::RegisterPrefab(std::string(DefaultLoadingViewPath), [](GameObject& root) {
            BuildDefaultLoadingView(root, Color(0.10f, 0.07f, 0.22f, 1.f), Color(1.f, 0.78f, 0.2f, 1.f));
        });
    }
    if (!Resources::IsRegistered(ResourceSpendLoadingViewPath)) {
        Resources::RegisterPrefab(std::string(ResourceSpendLoadingViewPath), [](GameObject& root) {
            BuildSpendResourceView(root);
        });
    }
    if (!Resources::IsRegistered(LoadingManagerPath)) {
        Resources::RegisterPrefab(std::string(LoadingManagerPath), [](GameObject& root) {
            auto* manager = root.AddComponent<LoadingManager>();
            for (std::string_view path : {DefaultLoadingViewPath, ResourceSpendLoadingViewPath})
                if (auto* view = Resources::Load<LoadingView>(path))
                    manager->data._loadingViewTemplates.emplace_back(view);
        });
    }
    if (!Resources::IsRegistered(LoadingManager::SplashScreenPath)) {
        Resources::RegisterPrefab(std::string(LoadingManager::SplashScreenPath), [](GameObject& root) {
            auto* splash = root.AddComponent<SplashScreen>();
            engine::Canvas* canvas = AddOverlayCanvas(root, SplashSortingOrder);
            engine::Transform* screen = canvas->GetTransform();
            UiFactory::CreatePanel(screen, "Background", Color(0.04f, 0.04f, 0.08f, 1.f));
            // The game logo lies under the company logo, which hides to reveal it.
            auto* game = UiFactory::CreateRect(screen, "GameLogo", {900.f, 400.f});
            UiFactory::CreateImage(game, "Badge", {860.f, 240.f}, Color(0.45f, 0.2f, 0.85f, 1.f));
            AddLabel(game, "Title", "ARCADE LOBBY", 88, {0.f, 0.f}, Color(1.f, 0.85f, 0.25f, 1.f));
            auto* company = UiFactory::CreateRect(screen, "CompanyLogo", {1080.f, 1920.f});
            company->StretchToParent();
            UiFactory::CreatePanel(company, "Background", Color(0.04f, 0.04f, 0.08f, 1.f));
            AddLabel(company, "Name", "WNX GAMES", 96, {0.f, 0.f}, Color::White());
            engine::Text* version = AddLabel(screen, "Version", "", 30, {0.f, -880.f}, Color(1.f, 1.f, 1.f, 0.6f));
            splash->data.companyLogo = company->GetGameObject();
            splash->data.gameLogo = game->GetGameObject();
            splash->data.versionText = version;
        });
    }
}

} // namespace MinigameCommons
