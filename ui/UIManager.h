#pragma once
// The scene's popup stack. Finds a stacked popup by its class name (among its own children, or as
// an object template in its resource folder), dims what lies below it with a background fade,
// keeps the open popups on an observable stack, runs one show or hide at a time (requests made
// meanwhile are dropped, not queued), lets the back button and a click on the fade close the top
// popup when it agrees, and animates a see-through hole in the fade for tutorial highlights.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "engine/rx/ReactiveCollection.h"
#include "frame/CanvasRoot.h"
#include "frame/DependancyContainer.h"
#include "frame/Dependency.h"
#include "server/model/JsonValue.h"
#include "ui/GUIQueuePopup.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
}

class MBTweenColor;

class UIManager : public engine::Component,
                  public MinigameCommons::IDependency,
                  public MinigameCommons::ITypeProvider {
public:
    struct PopupInfo {
        engine::Ref<GUIQueuePopup> Popup;
        std::shared_ptr<PopupArgs> Args;
        // Made for this showing; destroyed when the entry leaves the stack.
        engine::Ref<engine::GameObject> Fade;
        // The popup was made from its template for this showing and is destroyed with the entry.
        bool IsLoaded = false;

        friend bool operator==(const PopupInfo&, const PopupInfo&) = default;
    };
    using Completion = std::function<void()>;

    static constexpr std::string_view BackButtonCloseSource = "BackButton";
    static constexpr std::string_view ProceduralCloseSource = "Procedural";

    struct Data {
        // Resource folder of the popup templates ("<folder>/<class name>").
        std::string templatesFolder;
        // The fade template (kept inactive): a full-screen image with a colour tween, a button
        // and a BackButton; see BuildBackgroundFadePrototype.
        engine::Ref<engine::GameObject> backgroundFadePrototype;
        // Parent of the popups made from templates.
        engine::Ref<engine::Transform> canvasTransform;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("templatesFolder", &Data::templatesFolder));
        }
    };
    Data data;

    // While set, Back and both show operations do nothing. The game sets it while a step of its
    // own must not be closed (a copy keeps it, as it is no editor data).
    bool IsPopupClosingBlocked = false;

    UIManager() = default;
    // Copies the editor data; the copy starts with an empty stack.
    UIManager(const UIManager& other) = default;

    // The key a popup is found by: its C++ class name without namespaces ("SettingsPopup").
    static std::string TypeNameOf(const std::type_info& type);
    template <class T>
    static const std::string& TypeNameOf()
    {
        static const std::string name = TypeNameOf(typeid(T));
        return name;
    }

    // Opens the popup above the current top. Dropped while another show or hide runs.
    void ShowPopupOverlay(const std::string& typeName, std::shared_ptr<PopupArgs> args = {},
                          bool transparentFade = false);
    template <class T>
    void ShowPopupOverlay(std::shared_ptr<PopupArgs> args = {}, bool transparentFade = false)
    {
        ShowPopupOverlay(TypeNameOf<T>(), std::move(args), transparentFade);
    }
    // Hides the current top (and takes it off the stack when closePrevious), then opens the popup.
    // A previous popup left on the stack shows again when the new one is closed with Back.
    void ShowPopupInstead(const std::string& typeName, std::shared_ptr<PopupArgs> args, bool closePrevious,
                          bool transparentFade = false);
    template <class T>
    void ShowPopupInstead(std::shared_ptr<PopupArgs> args = {}, bool transparentFade = false)
    {
        ShowPopupInstead(TypeNameOf<T>(), std::move(args), false, transparentFade);
    }
    // Closes the top popup when nothing else runs and the popup agrees; onComplete runs after.
    virtual void Back(Completion onComplete = {}, std::string_view closeSource = ProceduralCloseSource);
    // Takes the top entry off at once, without checks or waiting.
    void BackImmediately();
    void CloseAll();
    // Makes the popup from its template once, to be reused by every later showing. Start it on a
    // component (or await it from a routine).
    engine::Routine PreloadPopup(std::string typeName);

    bool IsPopupExists(const std::string& typeName) const { return run_.popupsDict.contains(typeName); }
    bool IsAsyncOperationExists() const { return run_.asyncOperationsCount > 0; }
    // The open popups, the top last.
    rx::IReadOnlyReactiveCollection<PopupInfo>& PopupStack() const { return run_.stack; }

    // The fade's see-through circle around a world point: its radius runs from startRadius to
    // endRadius over animationTime real seconds (the shader globals "_TransparencyCenter" and
    // "_TransparencyRadius"). Routines, to be started or awaited.
    engine::Routine StartZoomFadeAnimation(glm::vec3 worldPos, float startRadius, float endRadius,
                                           bool needResetTransparency, float animationTime);
    engine::Routine RestoreFade(glm::vec3 worldPos, float startRadius, float endRadius, bool needResetTransparency,
                                float animationTime);

    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    // Abandons a running show or hide halfway; the manager takes requests again afterwards.
    void StopAllRoutines() override;
    // Empties the stack: shown popups start hiding, fades and popups made for their showing go.
    void Dispose() override;

    void Awake() override;

    // A fade template as the editor would make one: a full-screen image under `parent` that a
    // colour tween darkens from transparent to `darkColor`, with a button whose click calls its
    // BackButton. Inactive.
    static engine::GameObject* BuildBackgroundFadePrototype(engine::Transform* parent,
                                                            const engine::Color& darkColor = engine::Color(0.f, 0.f, 0.f, 0.7f),
                                                            float duration = 0.25f);

private:
    std::string TemplatePath(const std::string& typeName) const { return data.templatesFolder + "/" + typeName; }
    // The template popup of that class, or null.
    GUIQueuePopup* LoadTemplate(const std::string& typeName) const;
    // Logs and answers false when the class is neither a child nor a template.
    bool CheckPopupAvailable(const std::string& typeName) const;
    // The child or preloaded popup, else a new copy of the template (isLoaded); null when neither.
    GUIQueuePopup* TakePopup(const std::string& typeName, bool& isLoaded);

    engine::Ref<engine::GameObject> CreateFade(bool transparentFade, std::string name);
    engine::GameObject* InstantiateObject(const engine::GameObject* original, engine::Transform* parent);
    void DestroyObject(engine::GameObject* object);
    static MBTweenColor* FadeTween(const PopupInfo& info);
    PopupInfo PopTop();

    void StartShowRoutine(const std::string& typeName, std::shared_ptr<PopupArgs> args, bool transparentFade);
    engine::Routine ShowPopupRoutine(std::string typeName, std::shared_ptr<PopupArgs> args,
                                     engine::Ref<engine::GameObject> fade);
    engine::Routine HidePopupRoutine(bool removeFromStack, Completion onComplete);
    // Shows an entry and pushes it once its popup has appeared.
    engine::Routine ShowEntry(PopupInfo info);
    // Hides an entry's popup and fade; with removeFromStack the fade (and a popup made for the
    // showing) is destroyed at the end, else the fade is only deactivated.
    engine::Routine HideEntry(PopupInfo info, bool removeFromStack);
    engine::Routine FadeHoleRoutine(glm::vec3 worldPos, float startRadius, float endRadius, bool needResetTransparency,
                                    float animationTime, bool settleAtEnd);
    CanvasRoot* GetCanvasRoot();
    void SetFadeHole(const CanvasRoot& root, const glm::vec3& worldPos, float radius);

    struct Run {
        engine::Ref<MinigameCommons::DependancyContainer> container;
        std::unordered_map<std::string, engine::Ref<GUIQueuePopup>> popupsDict;
        // Mutable: the stack is handed out as a read-only view from const members.
        mutable rx::ReactiveCollection<PopupInfo> stack;
        int asyncOperationsCount = 0;
        // Fades of entries that are appearing and not yet on the stack.
        std::vector<engine::Ref<engine::GameObject>> appearingFades;
        engine::Ref<CanvasRoot> canvasRoot;
    };
    engine::Fresh<Run> run_;
};
