#pragma once
// A popup of the scene's popup stack (settings, languages, support form, tutorial dialog): opened
// and closed only through the scene's UIManager, which finds it by its class name. While it is
// open it locks the lobby's swiping; it may ask for a confirmation before it lets itself close.

#include "engine/core/Fresh.h"
#include "frame/Dependency.h"
#include "ui/GUIPopup.h"
#include "ui/PartsGestureSwitcher.h"
#include "services/SoundManager.h"

#include <memory>
#include <string_view>
#include <vector>

class UIManager;

// The arguments of one showing. Popups that take arguments define subclasses and read `args`.
class PopupArgs {
public:
    virtual ~PopupArgs() = default;
};

class GUIQueuePopup : public GUIPopup,
                      public MinigameCommons::IDependency,
                      public MinigameCommons::ITypeProvider,
                      public MinigameCommons::IDependencyStartable {
public:
    // Editor data: Back closes the popup only once it has marked its confirmation as shown.
    bool needCloseConfirmation = false;
    // Those of the current showing.
    engine::Fresh<std::shared_ptr<PopupArgs>> args;
    // For the subclasses' sounds; null when the scene binds none.
    engine::Fresh<engine::Ref<Audio::SoundManager>> SoundManager;

    GUIQueuePopup() = default;
    // Copies the editor data; services and the showing's state are the copy's own.
    GUIQueuePopup(const GUIQueuePopup& other) = default;

    // IDependency, disposal, ITypeProvider, IDependencyStartable.
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { state.Dispose(); }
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

    bool IsCanClose() const { return _isCanClose; }
    bool NeedCloseConfirmation() const { return needCloseConfirmation; }
    // Marks the confirmation as shown (or not): with needCloseConfirmation, Back closes the popup
    // only after this. Each showing starts unconfirmed.
    void SetCloseConfirmationShown(bool shown = true) { _isCloseConfirmationShown = shown; }
    bool IsCloseConfirmationShown() const { return _isCloseConfirmationShown; }

    // Those of the show/hide animation (a popup without one counts as shown once Appeared and as
    // hidden once Hided).
    bool IsAnimationRunning() const;
    bool IsInBeginState() const;
    bool IsInEndState() const;

    UIManager* GetUIManager() const { return _uiManager.Get(); }

protected:
    void OnHided() override;
    void OnOnDestroy() override;

    engine::Fresh<engine::Ref<UIManager>> _uiManager;
    // The lobby's swipe switcher; null outside the lobby.
    engine::Fresh<engine::Ref<PartsGestureSwitcher>> _partsGestureSwitcher;
    engine::Fresh<bool> _isCanClose;
    engine::Fresh<bool> _isCloseConfirmationShown;

private:
    void ReleaseSwipeLock();
};
