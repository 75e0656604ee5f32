#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweens.h"
#include "frame/TypeName.h"
#include "ui/BackButton.h"
#include "ui/PopupSupport.h"

#include <algorithm>

namespace {

const int kTransparencyCenterId = engine::Shader::PropertyToID("_TransparencyCenter");
const int kTransparencyRadiusId = engine::Shader::PropertyToID("_TransparencyRadius");

} // namespace

std::string UIManager::TypeNameOf(const std::type_info& type)
{
    // The demangled name without its namespaces and enclosing classes; the arguments of a class
    // template keep theirs ("Popup<Lobby::Kind>").
    const std::string full = MinigameCommons::DemangledTypeName(type);
    // In "Lobby::Popup<Lobby::Kind>" the first "::" sits at 5 and moves start to 7; the '<' then
    // raises the depth to 1, so the "::" inside the arguments is passed over and
    // "Popup<Lobby::Kind>" remains. Parentheses count too, which keeps the inside of "(anonymous
    // namespace)" whole until the "::" after it drops it.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = ++i + 1;
    }
    return full.substr(start);
}

void UIManager::Awake()
{
    run_.popupsDict.clear();
    for (GUIQueuePopup* popup : GetComponentsInChildren<GUIQueuePopup>(true)) {
        std::string name = TypeNameOf(typeid(*popup));
        if (run_.popupsDict.contains(name)) {
            engine::Log::Error("UIManager: a second " + name + " among the children of " + Name() +
                               " is never shown");
            continue;
        }
        run_.popupsDict.emplace(std::move(name), popup);
    }
    if (engine::GameObject* prototype = data.backgroundFadePrototype.Get()) prototype->SetActive(false);
    run_.asyncOperationsCount = 0;
}

void UIManager::DependencyInitialize(MinigameCommons::IDependencyContainer* initializing, rx::CompositeDisposable*)
{
    auto* own = GetComponent<MinigameCommons::DependancyContainer>();
    run_.container = own ? own : dynamic_cast<MinigameCommons::DependancyContainer*>(initializing);
}

void UIManager::StopAllRoutines()
{
    StopAllCoroutines();
    // Nothing runs any more; a count left raised would refuse every later request.
    run_.asyncOperationsCount = 0;
}

// Looking popups up ------------------------------------------------------------------------------

GUIQueuePopup* UIManager::LoadTemplate(const std::string& typeName) const
{
    return engine::Resources::Load<GUIQueuePopup>(TemplatePath(typeName));
}

bool UIManager::CheckPopupAvailable(const std::string& typeName) const
{
    if (auto it = run_.popupsDict.find(typeName); it != run_.popupsDict.end() && it->second) return true;
    if (LoadTemplate(typeName)) return true;
    engine::Log::Error("UIManager: no popup " + typeName + " among the children of " + Name() +
                       " and no template at \"" + TemplatePath(typeName) + "\"; the request is dropped");
    return false;
}

GUIQueuePopup* UIManager::TakePopup(const std::string& typeName, bool& isLoaded)
{
    isLoaded = false;
    if (auto it = run_.popupsDict.find(typeName); it != run_.popupsDict.end())
        if (GUIQueuePopup* popup = it->second.Get()) return popup;
    GUIQueuePopup* original = LoadTemplate(typeName);
    if (!original) return nullptr;
    engine::GameObject* copy = InstantiateObject(original->GetGameObject(), data.canvasTransform.Get());
    GUIQueuePopup* popup = copy ? copy->GetComponent<GUIQueuePopup>() : nullptr;
    isLoaded = popup != nullptr;
    return popup;
}

// Objects through the container ----------------------------------------------------------------

engine::GameObject* UIManager::InstantiateObject(const engine::GameObject* original, engine::Transform* parent)
{
    if (MinigameCommons::DependancyContainer* c = run_.container.Get()) return c->Instantiate(original, parent, false);
    return engine::Object::Instantiate(original, parent, false);
}

void UIManager::DestroyObject(engine::GameObject* object)
{
    if (!object) return;
    if (MinigameCommons::DependancyContainer* c = run_.container.Get())
        c->Destroy(object);
    else
        engine::Object::Destroy(object);
}

engine::Ref<engine::GameObject> UIManager::CreateFade(bool transparentFade, std::string name)
{
    engine::GameObject* prototype = data.backgroundFadePrototype.Get();
    if (!prototype) return {};
    engine::GameObject* copy = nullptr;
    if (MinigameCommons::DependancyContainer* c = run_.container.Get()) {
        copy = c->Instantiate(prototype, std::move(name));
    } else {
        copy = engine::Object::Instantiate(prototype);
        if (copy) copy->SetName(std::move(name));
    }
    if (!copy) return {};
    if (transparentFade) {
        if (auto* tween = copy->GetComponent<MBTweenColor>()) {
            tween->SetEndColor(tween->StartColor());
            if (auto* image = copy->GetComponent<engine::Image>()) image->SetColor(tween->StartColor());
        }
    }
    copy->GetTransform()->SetParent(prototype->GetTransform()->Parent(), false);
    // Made at the root, the copy took the canvas's placing and scale into its own: back to the
    // prototype's, or the dim covers a corner of the canvas only.
    engine::Transform* placed = copy->GetTransform();
    placed->SetLocalPosition(prototype->GetTransform()->LocalPosition());
    placed->SetLocalRotation(prototype->GetTransform()->LocalRotation());
    placed->SetLocalScale(prototype->GetTransform()->LocalScale());
    return copy;
}

MBTweenColor* UIManager::FadeTween(const PopupInfo& info)
{
    engine::GameObject* fade = info.Fade.Get();
    return fade ? fade->GetComponent<MBTweenColor>() : nullptr;
}

UIManager::PopupInfo UIManager::PopTop()
{
    PopupInfo top = run_.stack.Items().back();
    run_.stack.RemoveAt(run_.stack.Count() - 1);
    return top;
}

// Operations -----------------------------------------------------------------------------------

void UIManager::ShowPopupOverlay(const std::string& typeName, std::shared_ptr<PopupArgs> args, bool transparentFade)
{
    if (run_.asyncOperationsCount > 0 || IsPopupClosingBlocked) return;
    StartShowRoutine(typeName, std::move(args), transparentFade);
}

void UIManager::StartShowRoutine(const std::string& typeName, std::shared_ptr<PopupArgs> args, bool transparentFade)
{
    // Made before the routine starts and handed over to it; the routine destroys the fade again if
    // the popup cannot be found.
    engine::Ref<engine::GameObject> fade = CreateFade(transparentFade, typeName + "PauseFade");
    StartCoroutine(ShowPopupRoutine(typeName, std::move(args), std::move(fade)));
}

void UIManager::ShowPopupInstead(const std::string& typeName, std::shared_ptr<PopupArgs> args, bool closePrevious,
                                 bool transparentFade)
{
    if (run_.asyncOperationsCount > 0 || IsPopupClosingBlocked) return;
    // Checked before the current top is hidden, so that a missing popup leaves the stack alone.
    if (!CheckPopupAvailable(typeName)) return;
    StartCoroutine(HidePopupRoutine(closePrevious, [this, typeName, args = std::move(args), transparentFade] {
        StartShowRoutine(typeName, args, transparentFade);
    }));
}

void UIManager::Back(Completion onComplete, std::string_view closeSource)
{
    if (run_.asyncOperationsCount > 0 || IsPopupClosingBlocked || run_.stack.IsEmpty()) return;
    // An entry whose popup was destroyed behind the manager's back is taken off without asking.
    if (GUIQueuePopup* top = run_.stack.Items().back().Popup.Get(); top && !top->ProcessClosePopup(closeSource)) return;
    StartCoroutine(HidePopupRoutine(true, [this, onComplete = std::move(onComplete)] {
        if (!run_.stack.IsEmpty()) {
            // Hidden by ShowPopupInstead without closePrevious: it comes back now.
            GUIQueuePopup* next = run_.stack.Items().back().Popup.Get();
            if (next && next->IsInBeginState()) StartCoroutine(ShowEntry(PopTop()));
        }
        if (onComplete) onComplete();
    }));
}

void UIManager::BackImmediately()
{
    if (run_.stack.IsEmpty()) return;
    PopupInfo top = PopTop();
    DestroyObject(top.Fade.Get());
    GUIQueuePopup* popup = top.Popup.Get();
    if (!popup) return;
    if (top.IsLoaded)
        DestroyObject(popup->GetGameObject());
    else
        popup->HidePopup();
}

void UIManager::CloseAll()
{
    while (!run_.stack.IsEmpty()) {
        PopupInfo top = PopTop();
        GUIQueuePopup* popup = top.Popup.Get();
        if (popup && popup->IsInEndState()) {
            StartCoroutine(HideEntry(top, true));
            continue;
        }
        DestroyObject(top.Fade.Get());
        if (popup && top.IsLoaded) DestroyObject(popup->GetGameObject());
    }
}

void UIManager::Dispose()
{
    // A show still running would push onto the cleared stack afterwards.
    StopAllCoroutines();
    run_.asyncOperationsCount = 0;
    for (const auto& fade : run_.appearingFades) DestroyObject(fade.Get());
    run_.appearingFades.clear();
    while (!run_.stack.IsEmpty()) {
        PopupInfo top = PopTop();
        GUIQueuePopup* popup = top.Popup.Get();
        if (popup && popup->IsInEndState()) popup->HidePopup();
        DestroyObject(top.Fade.Get());
        if (popup && top.IsLoaded) DestroyObject(popup->GetGameObject());
    }
}

engine::Routine UIManager::PreloadPopup(std::string typeName)
{
    if (run_.popupsDict.contains(typeName)) co_return;
    // The resources load at once; the frame an asynchronous load would take still passes, so
    // callers see the same order of events.
    co_await engine::WaitForNextFrame{};
    // Another preload of the same class may have finished meanwhile.
    if (run_.popupsDict.contains(typeName)) co_return;
    GUIQueuePopup* original = LoadTemplate(typeName);
    if (!original) {
        engine::Log::Error("UIManager: no popup template at \"" + TemplatePath(typeName) + "\" to preload");
        co_return;
    }
    engine::GameObject* copy = InstantiateObject(original->GetGameObject(), data.canvasTransform.Get());
    if (GUIQueuePopup* popup = copy ? copy->GetComponent<GUIQueuePopup>() : nullptr)
        run_.popupsDict.emplace(std::move(typeName), popup);
}

// Routines -------------------------------------------------------------------------------------

engine::Routine UIManager::ShowPopupRoutine(std::string typeName, std::shared_ptr<PopupArgs> args,
                                            engine::Ref<engine::GameObject> fade)
{
    ++run_.asyncOperationsCount;
    int topSiblingIndex = -1;
    if (!run_.stack.IsEmpty())
        if (GUIQueuePopup* top = run_.stack.Items().back().Popup.Get())
            topSiblingIndex = top->GetTransform()->GetSiblingIndex();

    bool isLoaded = false;
    GUIQueuePopup* popup = TakePopup(typeName, isLoaded);
    if (!popup) {
        // The show cannot go on without its popup; the busy count must not stay raised.
        engine::Log::Error("UIManager: no popup " + typeName + " among the children of " + Name() +
                           " and no template at \"" + TemplatePath(typeName) + "\"; the request is dropped");
        DestroyObject(fade.Get());
        --run_.asyncOperationsCount;
        co_return;
    }

    engine::Transform* popupTransform = popup->GetTransform();
    // Above the top popup and its fade.
    if (topSiblingIndex >= 0) popupTransform->SetSiblingIndex(topSiblingIndex + 2);
    if (engine::GameObject* fadeObject = fade.Get()) {
        if (!popup->IsAllowBackgroundClickClose()) {
            if (auto* button = fadeObject->GetComponent<engine::Button>()) button->OnClick().RemoveAllListeners();
            if (auto* backButton = fadeObject->GetComponent<BackButton>()) backButton->SetEnabled(false);
        }
        // Directly below the popup.
        fadeObject->GetTransform()->SetSiblingIndex(popupTransform->GetSiblingIndex() - 1);
    }

    // Awaited things are named, never temporaries of the co_await expression: g++ 12 gets their
    // lifetime wrong (a shared pointer inside one lost a reference).
    PopupInfo entry{popup, std::move(args), std::move(fade), isLoaded};
    engine::Routine show = ShowEntry(std::move(entry));
    co_await show;
    --run_.asyncOperationsCount;
}

engine::Routine UIManager::ShowEntry(PopupInfo info)
{
    GUIQueuePopup* popup = info.Popup.Get();
    if (!popup) co_return;
    popup->ShowPopup(info.Args);

    if (engine::GameObject* fade = info.Fade.Get()) {
        run_.appearingFades.push_back(info.Fade);
        fade->SetActive(true);
        auto* popupCanvas = popup->GetComponent<engine::Canvas>();
        if (popupCanvas && popupCanvas->OverrideSorting()) {
            auto* fadeCanvas = fade->GetComponent<engine::Canvas>();
            if (!fadeCanvas) fadeCanvas = fade->AddComponent<engine::Canvas>();
            if (!fade->GetComponent<engine::GraphicRaycaster>()) fade->AddComponent<engine::GraphicRaycaster>();
            fadeCanvas->SetOverrideSorting(true);
            fadeCanvas->SetSortingOrder(popupCanvas->SortingOrder() - 1);
        }
        if (MBTweenColor* tween = FadeTween(info)) {
            tween->SetEnabled(true);
            if (auto* settings = popup->GetComponent<BackgroundFadeSettings>())
                tween->SetEndState(settings->delay, tween->duration);
            else
                tween->SetEndState();
        }
    }

    engine::Ref<GUIQueuePopup> watched = info.Popup;
    engine::WaitWhile animating([watched] {
        GUIQueuePopup* p = watched.Get();
        return p && p->IsAnimationRunning();
    });
    co_await animating;
    std::erase(run_.appearingFades, info.Fade);
    // Destroyed while it appeared: there is nothing to stack, and its fade would dim the screen
    // and catch touches for good.
    if (!info.Popup) {
        DestroyObject(info.Fade.Get());
        co_return;
    }

    if (MBTweenColor* tween = FadeTween(info)) {
        tween->SetEndStateImmediately();
        tween->SetEnabled(false);
    }
    run_.stack.Add(std::move(info));
}

engine::Routine UIManager::HidePopupRoutine(bool removeFromStack, Completion onComplete)
{
    ++run_.asyncOperationsCount;
    if (!run_.stack.IsEmpty()) {
        PopupInfo top = removeFromStack ? PopTop() : run_.stack.Items().back();
        engine::Routine hide = HideEntry(std::move(top), removeFromStack);
        co_await hide;
    }
    --run_.asyncOperationsCount;
    if (onComplete) onComplete();
}

engine::Routine UIManager::HideEntry(PopupInfo info, bool removeFromStack)
{
    if (GUIQueuePopup* popup = info.Popup.Get()) popup->HidePopup();
    if (MBTweenColor* tween = FadeTween(info)) tween->SetBeginState();

    engine::Ref<GUIQueuePopup> watched = info.Popup;
    engine::WaitWhile animating([watched] {
        GUIQueuePopup* p = watched.Get();
        return p && p->IsAnimationRunning();
    });
    co_await animating;

    // The popup's animation may end before the fade's; the fade has to be back at its start color
    // in case Back shows this entry again.
    if (MBTweenColor* tween = FadeTween(info)) tween->SetBeginStateImmediately();
    // A removed entry gives up its fade and, if it was loaded, its popup; a popup from popupsDict
    // stays for its next request. A kept entry only has its fade switched off, because ShowEntry
    // activates the same fade again.
    if (removeFromStack) {
        DestroyObject(info.Fade.Get());
        if (GUIQueuePopup* popup = info.Popup.Get(); popup && info.IsLoaded) DestroyObject(popup->GetGameObject());
    } else if (engine::GameObject* fade = info.Fade.Get()) {
        fade->SetActive(false);
    }
}

// Fade hole ------------------------------------------------------------------------------------

CanvasRoot* UIManager::GetCanvasRoot()
{
    if (!run_.canvasRoot)
        if (MinigameCommons::DependancyContainer* c = run_.container.Get())
            run_.canvasRoot = c->GetService<CanvasRoot>();
    return run_.canvasRoot.Get();
}

void UIManager::SetFadeHole(const CanvasRoot& root, const glm::vec3& worldPos, float radius)
{
    const glm::vec2 screen = root.WorldToUIScreenPosition(worldPos);
    // The shader gets half of the screen position: a point at (800, 600) is written as (400, 300).
    engine::Shader::SetGlobalVector(kTransparencyCenterId, glm::vec4(screen.x / 2.f, screen.y / 2.f, 0.f, 0.f));
    engine::Shader::SetGlobalFloat(kTransparencyRadiusId, radius);
}

engine::Routine UIManager::StartZoomFadeAnimation(glm::vec3 worldPos, float startRadius, float endRadius,
                                                  bool needResetTransparency, float animationTime)
{
    return FadeHoleRoutine(worldPos, startRadius, endRadius, needResetTransparency, animationTime, true);
}

engine::Routine UIManager::RestoreFade(glm::vec3 worldPos, float startRadius, float endRadius,
                                       bool needResetTransparency, float animationTime)
{
    // Differs from the zoom only in the last argument: no final write of endRadius, so the hole
    // keeps the radius of the last frame drawn before the time ran out, unless the reset is asked
    // for.
    return FadeHoleRoutine(worldPos, startRadius, endRadius, needResetTransparency, animationTime, false);
}

engine::Routine UIManager::FadeHoleRoutine(glm::vec3 worldPos, float startRadius, float endRadius,
                                           bool needResetTransparency, float animationTime, bool settleAtEnd)
{
    if (!GetCanvasRoot()) co_return;
    const double start = engine::Time::RealtimeSinceStartup();
    for (;;) {
        const float elapsed = static_cast<float>(engine::Time::RealtimeSinceStartup() - start);
        if (elapsed >= animationTime) break;
        const float t = std::clamp(elapsed / animationTime, 0.f, 1.f);
        CanvasRoot* root = run_.canvasRoot.Get();
        if (!root) co_return;
        SetFadeHole(*root, worldPos, startRadius + (endRadius - startRadius) * t);
        co_await engine::WaitForNextFrame{};
    }
    CanvasRoot* root = run_.canvasRoot.Get();
    if (!root) co_return;
    if (settleAtEnd) SetFadeHole(*root, worldPos, endRadius);
    if (needResetTransparency) engine::Shader::SetGlobalFloat(kTransparencyRadiusId, 0.1f);
}

// Fade template ----------------------------------------------------------------------------------

engine::GameObject* UIManager::BuildBackgroundFadePrototype(engine::Transform* parent, const engine::Color& darkColor,
                                                            float duration)
{
    // The same color with zero alpha, so the tween changes only the opacity and not the hue.
    const engine::Color clear(darkColor.r, darkColor.g, darkColor.b, 0.f);
    engine::Image* image = engine::UiFactory::CreateImage(parent, "BackgroundFade", {100.f, 100.f}, clear);
    engine::GameObject* go = image->GetGameObject();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->GetTransform())) rect->StretchToParent();

    auto* tween = go->AddComponent<MBTweenColor>();
    tween->startColor = clear;
    tween->endColor = darkColor;
    tween->duration = duration;
    // Popups open over a paused game too.
    tween->ignoreTimeScale = true;
    tween->uiGraphicElement = image;
    // Stays off until ShowEntry enables it on a copy; ShowEntry switches it off again once the
    // popup stands.
    tween->SetEnabled(false);

    auto* button = go->AddComponent<engine::Button>();
    // No transition, so that hovering or pressing does not tint the image whose color the tween
    // drives.
    button->SetTransition(engine::Selectable::Transition::None);
    auto* backButton = go->AddComponent<BackButton>();
    button->OnClick().AddListener(backButton, &BackButton::OnClick);

    // The template itself must not be seen or clicked; ShowEntry activates the copies.
    go->SetActive(false);
    return go;
}
