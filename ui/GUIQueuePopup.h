#pragma once
// A popup of the scene's popup stack (settings, languages, support form, tutorial dialog): opened
// and closed only through the scene's UIManager, which finds it by its class name. While it is
// open it locks the lobby's swiping; it may ask for a confirmation before it lets itself close.

#include "engine/core/Fresh.h"
#include "frame/Dependency.h"
#include "server/model/JsonValue.h"
#include "services/SoundManager.h"
#include "ui/GUIPopup.h"
#include "ui/PartsGestureSwitcher.h"

#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

class UIManager;

// The arguments of one showing. Popups that take arguments define subclasses and read `Args()`.
class PopupArgs {
public:
    virtual ~PopupArgs() = default;
};

class GUIQueuePopup : public GUIPopup,
                      public MinigameCommons::IDependency,
                      public MinigameCommons::ITypeProvider,
                      public MinigameCommons::IDependencyStartable {
public:
    // Not `data`: the popups derived from this one keep theirs under that name.
    struct Data {
        // Back closes the popup only once it has marked its confirmation as shown.
        bool needCloseConfirmation = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("needCloseConfirmation", &Data::needCloseConfirmation));
        }
    };
    Data queuePopupData;

    GUIQueuePopup() = default;
    // Copies the editor data; services and the showing's state are the copy's own.
    GUIQueuePopup(const GUIQueuePopup& other) = default;

    // IDependency, disposal, ITypeProvider, IDependencyStartable.
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { DisposeState(); }
    // The popup's own (most-derived) class, so that the container binds each stacked popup under
    // the class its callers ask for, whatever subclass it is.
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void DependancyStart() override {}

    using GUIPopup::ShowPopup;
    virtual void ShowPopup(std::shared_ptr<PopupArgs> popupArgs);
    void ShowPopup() override;

    // Asks the popup whether `closeSource` ("BackButton", "Procedural") may close it now.
    bool ProcessClosePopup(std::string_view closeSource);
    virtual void CalculateIsCanClose(std::string_view closeSource);
    // Whether a click on the background fade closes the popup.
    virtual bool IsAllowBackgroundClickClose() { return true; }

    bool IsCanClose() const { return run_.isCanClose; }
    bool NeedCloseConfirmation() const { return queuePopupData.needCloseConfirmation; }
    // Marks the confirmation as shown (or not): with needCloseConfirmation, Back closes the popup
    // only after this. Each showing starts unconfirmed.
    void SetCloseConfirmationShown(bool shown = true) { run_.isCloseConfirmationShown = shown; }
    bool IsCloseConfirmationShown() const { return run_.isCloseConfirmationShown; }

    // Those of the show/hide animation (a popup without one counts as shown once Appeared and as
    // hidden once Hided).
    bool IsAnimationRunning() const;
    bool IsInBeginState() const;
    bool IsInEndState() const;

    UIManager* GetUIManager() const { return run_.uiManager.Get(); }
    // Those of the current showing; null when it was shown without any.
    PopupArgs* Args() const { return run_.args.get(); }

protected:
    void OnHided() override;
    void OnOnDestroy() override;

    // For the subclasses' sounds; null when the scene binds none.
    Audio::SoundManager* Sounds() const { return run_.soundManager.Get(); }
    // For a subclass's CalculateIsCanClose that refuses what the base allowed.
    void RefuseClose() { run_.isCanClose = false; }

private:
    void ReleaseSwipeLock();

    struct Run {
        std::shared_ptr<PopupArgs> args;
        engine::Ref<Audio::SoundManager> soundManager;
        engine::Ref<UIManager> uiManager;
        // The lobby's swipe switcher; null outside the lobby.
        engine::Ref<PartsGestureSwitcher> partsGestureSwitcher;
        bool isCanClose = false;
        bool isCloseConfirmationShown = false;
    };
    engine::Fresh<Run> run_;
};
