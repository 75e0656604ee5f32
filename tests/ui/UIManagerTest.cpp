#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/CanvasRoot.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweens.h"
#include "ui/BackButton.h"
#include "ui/PartsGestureSwitcher.h"
#include "ui/PopupSupport.h"
#include "tests/ui/PopupKit.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using MinigameCommons::DependancyContainer;

class SettingsPopup : public GUIQueuePopup {
public:
    // Lets a test change the answer to a background click between showings of the same popup.
    bool allowBackgroundClose = true;
    bool IsAllowBackgroundClickClose() override { return allowBackgroundClose; }
};
// Adds nothing to its base, but has to be a class of its own because the manager tells popups
// apart by class name.
class LanguagesPopup : public GUIQueuePopup {};
// Made from its template for each showing.
class SupportPopup : public GUIQueuePopup {};

// Handed over as a shared pointer, so a test can compare pointers to see that the same object
// reached both the stack entry and the popup.
struct TextArgs : PopupArgs {
    explicit TextArgs(std::string t) : text(std::move(t)) {}
    std::string text;
};

constexpr const char* kScene = "PopupStackScene";
// Made of the object names given in Build plus the popup's own name with "PauseFade" behind it;
// renaming any of them breaks the click tests.
constexpr const char* kFadePath = "Canvas/UIManager/SettingsPopupPauseFade";

class UIManagerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Resources::RegisterPrefab("Popups/SupportPopup", [](GameObject& root) {
            root.AddComponent<engine::RectTransform>();
            MBTweenAnimation* animation = wnx::test::AddFadeAnimation(&root);
            root.AddComponent<SupportPopup>()->popupData.showHideAnimation = animation;
        });
        // A template that is not a stacked popup.
        engine::Resources::RegisterPrefab("Popups/PlainPanel",
                                          [](GameObject& root) { root.AddComponent<engine::RectTransform>(); });
        engine::SceneManager::RegisterScene(kScene, [this](engine::Scene&) { Build(); });
        engine::SceneManager::LoadScene(kScene);

        // As the scene loader does: parameters first, then the scene's own components.
        container->Bind(switcher);
        std::vector<GameObject*> roots = engine::SceneManager::GetActiveScene()->GetRootGameObjects();
        container->RebuildDependancies(roots);
        container->Load();
        container->DependancyStart();
        Frames(1);
    }

    void Build()
    {
        auto* sceneRoot = GameObject::Create("SceneRoot");
        container = sceneRoot->AddComponent<DependancyContainer>();
        switcher = GameObject::Create("Lobby", sceneRoot->GetTransform())->AddComponent<PartsGestureSwitcher>();
        engine::UiFactory::CreateEventSystem();
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetGameObject()->AddComponent<CanvasRoot>();

        engine::RectTransform* managerRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "UIManager");
        managerRect->StretchToParent();
        fadeTemplate = UIManager::BuildBackgroundFadePrototype(managerRect, kDark);
        settings = wnx::test::MakePopup<SettingsPopup>("SettingsPopup", managerRect);
        languages = wnx::test::MakePopup<LanguagesPopup>("LanguagesPopup", managerRect);
        manager = managerRect->GetGameObject()->AddComponent<UIManager>();
        manager->data = {
            .templatesFolder = "Popups", .backgroundFadePrototype = fadeTemplate, .canvasTransform = managerRect};

        // The screen's own back button, above the popups and off the screen's centre.
        engine::Button* button = engine::UiFactory::CreateButton(canvas->GetTransform(), "BackButton", "Back");
        static_cast<engine::RectTransform*>(button->GetTransform())->SetAnchoredPosition({0.f, 700.f});
        auto* back = button->GetGameObject()->AddComponent<BackButton>();
        button->OnClick().AddListener(back, &BackButton::OnClick);
    }

    // Frames until no show or hide runs; fails rather than hangs.
    void RunUntilIdle()
    {
        // The limit is 300 frames, about 5 s at 60 frames a second, against 0.25 s for one fade. A
        // fatal failure returns from this helper alone, so the calling test carries on. The closes
        // started by CloseAll are not covered by this flag.
        ASSERT_TRUE(wnx::test::RunUntil([this] { return !manager->IsAsyncOperationExists(); }, 300,
                                        "every show and hide to end"));
    }

    const rx::IReadOnlyReactiveCollection<UIManager::PopupInfo>& Stack() const { return manager->PopupStack(); }
    // The last item is the top of the stack. The empty check comes first because back() on an
    // empty list is undefined.
    GUIQueuePopup* Top() const { return Stack().IsEmpty() ? nullptr : Stack().Items().back().Popup.Get(); }
    static int Sibling(const engine::Component* c) { return c->GetTransform()->GetSiblingIndex(); }
    // Goes over the manager's direct children, active or not, so the fade of a hidden popup still
    // on the stack counts too. The tests expect 0 while the template exists, so its name must not
    // end in this suffix. Callers usually run a frame first, to let destroyed fades disappear.
    int FadeCount() const
    {
        int n = 0;
        engine::Transform* t = manager->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i)
            if (t->GetChild(i)->GetGameObject()->Name().ends_with("PauseFade")) ++n;
        return n;
    }
    // The entry's fade must still exist; a test that expects it destroyed checks the reference and
    // does not call this.
    static engine::Color FadeColor(const UIManager::PopupInfo& info)
    {
        return info.Fade->GetComponent<engine::Image>()->GetColor();
    }

    // Both the colour given to the template and the one a finished fade is compared with, exactly
    // and without a tolerance.
    static inline const engine::Color kDark{0.f, 0.f, 0.f, 0.7f};

    // These pointers are null until Build fills them during LoadScene. They point at objects of
    // the scene, and the fixture does not delete them.
    DependancyContainer* container = nullptr;
    PartsGestureSwitcher* switcher = nullptr;
    UIManager* manager = nullptr;
    GameObject* fadeTemplate = nullptr;
    SettingsPopup* settings = nullptr;
    LanguagesPopup* languages = nullptr;
};

TEST_F(UIManagerTest, FindsItsChildrenByClassNameAndBindsEachPopupUnderItsOwnClass)
{
    EXPECT_TRUE(manager->IsPopupExists("SettingsPopup"));
    EXPECT_TRUE(manager->IsPopupExists("LanguagesPopup"));
    EXPECT_FALSE(manager->IsPopupExists("SupportPopup")) << "templates are not loaded before they are needed";
    EXPECT_EQ(UIManager::TypeNameOf<SettingsPopup>(), "SettingsPopup");
    EXPECT_EQ(UIManager::TypeNameOf<TextArgs>(), "TextArgs");
    // The namespace in front of the type is cut, but those inside template arguments stay: std::
    // goes from vector and remains on allocator. The unnamed namespace around TextArgs is cut in
    // the same way.
    EXPECT_EQ(UIManager::TypeNameOf<std::vector<int>>(), "vector<int, std::allocator<int> >");
    EXPECT_FALSE(fadeTemplate->ActiveSelf());

    EXPECT_EQ(container->GetService<UIManager>(), manager);
    EXPECT_EQ(container->GetService<SettingsPopup>(), settings);
    EXPECT_EQ(container->GetService<LanguagesPopup>(), languages);
    // Lookup goes by exact class: both popups derive from this base, yet asking for the base finds
    // neither.
    EXPECT_EQ(container->GetService<GUIQueuePopup>(), nullptr) << "only the own class is bound";
    EXPECT_EQ(settings->GetUIManager(), manager);
}

TEST_F(UIManagerTest, ASecondShowInTheSameFrameIsDroppedAndTheNextSitsTwoAboveTheFirst)
{
    std::vector<std::string> pushed;
    auto subscription = Stack().ObserveAdd().Subscribe(
        [&](const rx::CollectionAddEvent<UIManager::PopupInfo>& e) { pushed.push_back(e.Value.Popup->Name()); });
    auto args = std::make_shared<TextArgs>("hello");
    manager->ShowPopupOverlay<SettingsPopup>(args);
    manager->ShowPopupOverlay<LanguagesPopup>();
    EXPECT_TRUE(manager->IsAsyncOperationExists());
    EXPECT_EQ(languages->State().Value(), PopupState::Hided) << "dropped, not queued";
    EXPECT_EQ(settings->State().Value(), PopupState::Appearing);
    EXPECT_TRUE(Stack().IsEmpty()) << "a popup enters the stack once it has appeared";

    Frames(3);
    manager->ShowPopupOverlay<LanguagesPopup>();
    EXPECT_EQ(languages->State().Value(), PopupState::Hided);
    RunUntilIdle();
    Frames(10);
    EXPECT_EQ(languages->State().Value(), PopupState::Hided) << "nothing was waiting in a queue";
    ASSERT_EQ(Stack().Count(), 1);
    const UIManager::PopupInfo first = Stack()[0];
    EXPECT_EQ(first.Popup.Get(), settings);
    EXPECT_EQ(first.Args, args);
    EXPECT_EQ(settings->Args(), args.get());
    EXPECT_FALSE(first.IsLoaded);
    ASSERT_TRUE(first.Fade);
    EXPECT_EQ(first.Fade->Name(), "SettingsPopupPauseFade");
    EXPECT_TRUE(first.Fade->ActiveSelf());
    EXPECT_EQ(FadeColor(first), kDark);
    EXPECT_EQ(settings->State().Value(), PopupState::Appeared);

    manager->ShowPopupOverlay<LanguagesPopup>();
    RunUntilIdle();
    ASSERT_EQ(Stack().Count(), 2);
    const UIManager::PopupInfo second = Stack()[1];
    EXPECT_EQ(second.Popup.Get(), languages);
    EXPECT_EQ(Sibling(languages), Sibling(settings) + 2) << "above the first popup and its fade";
    EXPECT_EQ(Sibling(second.Fade->GetTransform()), Sibling(languages) - 1);
    EXPECT_LT(Sibling(first.Fade->GetTransform()), Sibling(settings));
    EXPECT_EQ(pushed, (std::vector<std::string>{"SettingsPopup", "LanguagesPopup"}));
    subscription.Dispose();
}

TEST_F(UIManagerTest, InsteadWithoutClosingThenBackShowsThePreviousOneAgainWithItsFade)
{
    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    const UIManager::PopupInfo previous = Stack()[0];

    manager->ShowPopupInstead<LanguagesPopup>();
    // The busy count holds from the hide through the show, with no frame in between.
    while (languages->State().Value() != PopupState::Appeared) {
        ASSERT_TRUE(manager->IsAsyncOperationExists());
        Frames(1);
    }
    RunUntilIdle();
    ASSERT_EQ(Stack().Count(), 2);
    // The entry keeps its place and its values. Hiding puts the popup in its begin state and turns
    // its fade off, but destroys neither.
    EXPECT_EQ(Stack()[0], previous) << "kept below, hidden";
    EXPECT_TRUE(settings->IsInBeginState());
    EXPECT_FALSE(previous.Fade->ActiveSelf());

    int completed = 0;
    manager->Back([&] { ++completed; }, UIManager::BackButtonCloseSource);
    // Waits for the end state itself and not for the busy flag, because Back has two parts here:
    // the top popup hides and leaves, and the one below appears again.
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return settings->State().Value() == PopupState::Appeared && Stack().Count() == 1; },
                            300, "the settings popup alone on the stack, appeared"));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Top(), settings);
    EXPECT_EQ(languages->State().Value(), PopupState::Hided);
    ASSERT_TRUE(previous.Fade);
    EXPECT_TRUE(previous.Fade->ActiveSelf());
    EXPECT_EQ(FadeColor(previous), kDark);
    // The closed popup's fade gets one frame to be removed before the children are counted.
    Frames(1);
    EXPECT_EQ(FadeCount(), 1) << "the closed popup's fade is gone";

    // Closing the previous one instead takes it off the stack and destroys its fade.
    manager->ShowPopupInstead("LanguagesPopup", {}, true);
    RunUntilIdle();
    Frames(1);
    ASSERT_EQ(Stack().Count(), 1);
    EXPECT_EQ(Top(), languages);
    EXPECT_EQ(settings->State().Value(), PopupState::Hided);
    // The copied entry still holds its reference, which turns false once the fade object is
    // destroyed.
    EXPECT_FALSE(previous.Fade);
    EXPECT_EQ(FadeCount(), 1);
}

TEST_F(UIManagerTest, TemplatePopupsAreDestroyedAfterBackWhileChildAndPreloadedOnesAreReused)
{
    manager->ShowPopupOverlay<SupportPopup>();
    RunUntilIdle();
    ASSERT_EQ(Stack().Count(), 1);
    EXPECT_TRUE(Stack()[0].IsLoaded);
    // A tracked reference, because the popup is destroyed below and a raw pointer could not be
    // tested afterwards.
    engine::Ref<GUIQueuePopup> loaded = Top();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTransform()->Parent(), manager->GetTransform());
    EXPECT_EQ(container->GetService<SupportPopup>(), loaded.Get()) << "adopted by the container";
    EXPECT_EQ(loaded->GetUIManager(), manager);
    manager->Back();
    RunUntilIdle();
    Frames(1);
    EXPECT_FALSE(loaded);
    // The container drops its binding along with the destroyed popup, so a later lookup gives null
    // and not a stale pointer.
    EXPECT_EQ(container->GetService<SupportPopup>(), nullptr);

    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    manager->Back();
    RunUntilIdle();
    Frames(1);
    EXPECT_EQ(settings->State().Value(), PopupState::Hided);
    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    EXPECT_EQ(Top(), settings) << "the same child, shown again";
    // Empties the stack so that the preload part below starts with no popup open.
    manager->BackImmediately();
    RunUntilIdle();

    // Two preloads of one class in one frame.
    manager->StartCoroutine(manager->PreloadPopup("SupportPopup"));
    // Neither preload has produced its popup when this one starts, as the next check shows, so a
    // test for an existing copy made just at the start would miss the duplicate.
    manager->StartCoroutine(manager->PreloadPopup("SupportPopup"));
    EXPECT_FALSE(manager->IsPopupExists("SupportPopup"));
    Frames(1);
    ASSERT_TRUE(manager->IsPopupExists("SupportPopup"));
    // One more frame lets the second preload finish as well, so that a second copy would be there
    // to count at the end.
    Frames(1);
    auto* preloaded = manager->GetTransform()->Find("SupportPopup");
    ASSERT_NE(preloaded, nullptr);
    // The second pass is the one that matters: it shows that closing did not destroy the preloaded
    // popup and that no new one was made in its place.
    for (int showing = 0; showing < 2; ++showing) {
        manager->ShowPopupOverlay("SupportPopup");
        RunUntilIdle();
        ASSERT_EQ(Stack().Count(), 1);
        EXPECT_FALSE(Stack()[0].IsLoaded);
        EXPECT_EQ(Top()->GetTransform(), preloaded);
        manager->Back();
        RunUntilIdle();
        Frames(1);
    }
    EXPECT_NE(manager->GetTransform()->Find("SupportPopup"), nullptr) << "kept after leaving the stack";
    // Find returns a single match and would hide a duplicate, so the children are counted by name.
    int copies = 0;
    for (int i = 0; i < manager->GetTransform()->ChildCount(); ++i)
        if (manager->GetTransform()->GetChild(i)->GetGameObject()->Name() == "SupportPopup") ++copies;
    EXPECT_EQ(copies, 1) << "a second preload of the same class makes no second copy";
}

TEST_F(UIManagerTest, AFadeClickClosesOnlyPopupsThatAllowItButTheBackButtonClosesEither)
{
    // Both passes use the same popup and leave the stack empty: the first closes it through the
    // fade, the second through the screen's back button.
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "background click allowed" : "background click refused");
        settings->allowBackgroundClose = allow;
        manager->ShowPopupOverlay<SettingsPopup>();
        RunUntilIdle();
        engine::UiTestDriver ui;
        EXPECT_TRUE(engine::UiTestDriver::IsShown(kFadePath));
        // The click has to land in both passes; whether it closes anything is checked afterwards.
        EXPECT_TRUE(ui.Click(kFadePath)) << ui.LastFailure();
        RunUntilIdle();
        Frames(1);
        if (allow) {
            EXPECT_TRUE(Stack().IsEmpty());
            EXPECT_EQ(settings->State().Value(), PopupState::Hided);
            continue;
        }
        ASSERT_EQ(Stack().Count(), 1) << "the fade's click does not close it";
        // The refusal is made by disabling the BackButton on this showing's fade. The template's
        // own component must stay enabled with its one listener, or later fades would be affected
        // too.
        EXPECT_FALSE(Stack()[0].Fade->GetComponent<BackButton>()->IsEnabled());
        EXPECT_TRUE(fadeTemplate->GetComponent<BackButton>()->IsEnabled()) << "the template keeps its wiring";
        EXPECT_EQ(fadeTemplate->GetComponent<engine::Button>()->OnClick().ListenerCount(), 1);
        EXPECT_TRUE(ui.Click("Canvas/BackButton")) << ui.LastFailure();
        RunUntilIdle();
        EXPECT_TRUE(Stack().IsEmpty());
    }
}

TEST_F(UIManagerTest, CloseConfirmationBlocksBackUntilThePopupMarksIt)
{
    settings->queuePopupData.needCloseConfirmation = true;
    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    for (std::string_view source : {UIManager::BackButtonCloseSource, UIManager::ProceduralCloseSource}) {
        bool completed = false;
        manager->Back([&] { completed = true; }, source);
        EXPECT_FALSE(manager->IsAsyncOperationExists());
        Frames(20);
        EXPECT_EQ(Stack().Count(), 1);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(settings->IsCanClose());
    }
    settings->SetCloseConfirmationShown();
    manager->Back();
    RunUntilIdle();
    EXPECT_TRUE(Stack().IsEmpty());

    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    EXPECT_FALSE(settings->IsCloseConfirmationShown()) << "each showing asks again";
    manager->Back();
    RunUntilIdle();
    EXPECT_EQ(Stack().Count(), 1);
}

TEST_F(UIManagerTest, ClosingBlockedRefusesShowsAndBack)
{
    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    // Blocks opening as well as closing: none of the three calls below may even make the manager
    // busy.
    manager->IsPopupClosingBlocked = true;
    manager->Back();
    manager->ShowPopupOverlay<LanguagesPopup>();
    manager->ShowPopupInstead<LanguagesPopup>();
    EXPECT_FALSE(manager->IsAsyncOperationExists());
    Frames(20);
    EXPECT_EQ(Stack().Count(), 1);
    EXPECT_EQ(languages->State().Value(), PopupState::Hided);
    manager->IsPopupClosingBlocked = false;
    // Lifting the block does not replay the refused calls, so Back has to be asked for again.
    manager->Back();
    RunUntilIdle();
    EXPECT_TRUE(Stack().IsEmpty());
}

TEST_F(UIManagerTest, CloseAllHidesShownPopupsAndDropsHiddenOnesAtOnce)
{
    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    manager->ShowPopupOverlay<SupportPopup>();
    RunUntilIdle();
    engine::Ref<GUIQueuePopup> support = Top();
    manager->ShowPopupInstead<LanguagesPopup>();
    RunUntilIdle();
    ASSERT_EQ(Stack().Count(), 3);
    ASSERT_TRUE(support->IsInBeginState());

    manager->CloseAll();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(languages->State().Value(), PopupState::Hiding);
    EXPECT_EQ(settings->State().Value(), PopupState::Hiding);
    Frames(1);
    EXPECT_FALSE(support) << "hidden and made for its showing: destroyed without an animation";
    EXPECT_TRUE(wnx::test::RunUntil(
        [&] {
            return languages->State().Value() == PopupState::Hided && settings->State().Value() == PopupState::Hided;
        },
        60, "both hides"));
    EXPECT_EQ(FadeCount(), 0);
    EXPECT_FALSE(manager->IsAsyncOperationExists()) << "the animated closes are not counted";

    manager->ShowPopupOverlay<LanguagesPopup>();
    RunUntilIdle();
    EXPECT_EQ(Top(), languages);
}

TEST_F(UIManagerTest, FadeColourFollowsTransparencyAndTheBackgroundDelay)
{
    struct Case {
        const char* name;
        bool transparent;
        float settingsDelay; // < 0: no BackgroundFadeSettings
    };
    const Case cases[] = {{"dark", false, -1.f}, {"transparent", true, -1.f}, {"delayed", false, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settingsDelay >= 0.f)
            settings->GetGameObject()->AddComponent<BackgroundFadeSettings>()->delay = c.settingsDelay;
        manager->ShowPopupOverlay("SettingsPopup", {}, c.transparent);
        // The fade exists as soon as the show is requested, so it can be found by name before any
        // frame has run.
        engine::GameObject* fade = manager->GetTransform()->Find("SettingsPopupPauseFade")->GetGameObject();
        const engine::Color start = fade->GetComponent<MBTweenColor>()->StartColor();
        std::vector<float> alphas;
        while (manager->IsAsyncOperationExists()) {
            // Read before the frame runs, so alphas[0] is the value right after the request and
            // alphas[i] the one after i frames.
            alphas.push_back(fade->GetComponent<engine::Image>()->GetColor().a);
            Frames(1);
        }
        const float end = fade->GetComponent<engine::Image>()->GetColor().a;
        if (c.transparent) {
            // A transparent showing keeps the fade at its start colour from the first sample on,
            // so exact comparison is right.
            for (float a : alphas) EXPECT_EQ(a, start.a);
            EXPECT_EQ(fade->GetComponent<engine::Image>()->GetColor(), start);
        } else {
            EXPECT_EQ(end, kDark.a);
        }
        if (c.settingsDelay > 0.f) {
            // Still clear for the first 0.2 s (12 frames), then put into its end state with the popup.
            ASSERT_GT(alphas.size(), 12u);
            // The last sample checked, alphas[11], is taken after 11 frames, about 0.183 s, which
            // is still inside the delay. The size check above keeps the index valid.
            for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(alphas[i], 0.f) << i;
        } else if (!c.transparent) {
            // Three frames are 0.05 s of the show, enough for a fade without a delay to have
            // started.
            ASSERT_GT(alphas.size(), 3u);
            EXPECT_GT(alphas[3], 0.f);
        }
        manager->BackImmediately();
        // Removed at once, because the delay would otherwise carry over into any case added after
        // this one.
        if (auto* s = settings->GetComponent<BackgroundFadeSettings>()) engine::Object::DestroyImmediate(s);
        // Lets everything left of this showing end, so the next pass does not find the old fade
        // under the same name.
        Frames(30);
    }
}

TEST_F(UIManagerTest, AnOpenQueuePopupLocksTheLobbySwiping)
{
    EXPECT_FALSE(switcher->IsTouchIgnored());
    manager->ShowPopupOverlay<SettingsPopup>();
    // The lock is taken with the request, not when the popup has appeared, so swiping is off
    // during the animation too.
    EXPECT_TRUE(switcher->IsTouchIgnored());
    RunUntilIdle();
    manager->ShowPopupOverlay<SupportPopup>();
    RunUntilIdle();
    // One lock per open popup: closing the upper one leaves 1, and swiping returns when the count
    // reaches 0.
    EXPECT_EQ(switcher->LockerCount(), 2);
    manager->Back();
    RunUntilIdle();
    EXPECT_EQ(switcher->LockerCount(), 1);
    manager->Back();
    RunUntilIdle();
    EXPECT_FALSE(switcher->IsTouchIgnored());

    // With no locks left, this switch alone must stop the swiping, so the two conditions are
    // independent.
    switcher->Disabled.SetValue(true);
    EXPECT_TRUE(switcher->IsTouchIgnored());
    switcher->Disabled.SetValue(false);

    // A popup destroyed before it could hide gives its lock back too.
    manager->ShowPopupOverlay<SupportPopup>();
    RunUntilIdle();
    EXPECT_TRUE(switcher->IsTouchIgnored());
    manager->BackImmediately();
    Frames(1);
    EXPECT_FALSE(switcher->IsTouchIgnored());
}

TEST_F(UIManagerTest, AMissingPopupIsDroppedWithAnErrorAndLaterRequestsWork)
{
    std::vector<std::string> errors;
    // Keeps messages of error level and ignores the rest. The list is cleared before each request,
    // so a size of 1 means that request logged exactly one error.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) errors.emplace_back(message);
    });
    // Two ways to fail: the first name has no template at all, the second has one without a popup
    // component on it.
    for (const char* missing : {"NoSuchPopup", "PlainPanel"}) {
        SCOPED_TRACE(missing);
        errors.clear();
        manager->ShowPopupOverlay(missing);
        // Checked without running a frame, so the failure has to be found and the busy count
        // lowered within the call.
        EXPECT_FALSE(manager->IsAsyncOperationExists()) << "the busy count is back down";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
        Frames(1);
        EXPECT_EQ(FadeCount(), 0) << "its fade does not stay";
    }

    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    ASSERT_EQ(Top(), settings);

    errors.clear();
    // The last argument asks to close the previous popup, but the missing one has to be noticed
    // before that hide starts, or the player would be left with nothing open.
    manager->ShowPopupInstead("NoSuchPopup", {}, true);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(manager->IsAsyncOperationExists());
    EXPECT_EQ(settings->State().Value(), PopupState::Appeared) << "the current top is not hidden for nothing";
    EXPECT_EQ(Stack().Count(), 1);

    errors.clear();
    manager->StartCoroutine(manager->PreloadPopup("NoSuchPopup"));
    // A preload works over frames, unlike the failing shows above, so its error is looked for
    // after two of them.
    Frames(2);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(manager->IsPopupExists("NoSuchPopup"));

    manager->ShowPopupOverlay<LanguagesPopup>();
    RunUntilIdle();
    EXPECT_EQ(Top(), languages);
}

TEST_F(UIManagerTest, APopupDestroyedWhileItAppearsTakesItsFadeAlong)
{
    manager->ShowPopupOverlay<SupportPopup>();
    Frames(2);
    GUIQueuePopup* appearing = nullptr;
    // A popup that is still appearing is not on the stack, so Top() cannot give it. It is searched
    // for among the manager's children, inactive ones included.
    for (auto* popup : manager->GetGameObject()->GetComponentsInChildren<SupportPopup>(true)) appearing = popup;
    ASSERT_NE(appearing, nullptr);
    ASSERT_EQ(FadeCount(), 1);
    // Destroyed behind the manager's back. The show that was waiting for it must still end, or the
    // wait below would run into its limit.
    engine::Object::Destroy(appearing->GetGameObject());
    RunUntilIdle();
    Frames(1);
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(FadeCount(), 0) << "no fade left dimming the screen";

    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    EXPECT_EQ(Top(), settings);
}

TEST_F(UIManagerTest, DisposeDuringAShowLeavesNoFadeAndNoLateEntry)
{
    manager->ShowPopupOverlay<SettingsPopup>();
    Frames(2);
    // Called 2 frames into a show of 15, so the routine that would add the popup to the stack has
    // not finished.
    container->Dispose();
    // Runs well past the point where the show would have ended, so a late stack entry would be
    // seen.
    Frames(30);
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(FadeCount(), 0);
    EXPECT_FALSE(manager->IsAsyncOperationExists());
}

TEST_F(UIManagerTest, DisposeClearsTheStackWithTheScenesContainer)
{
    manager->ShowPopupOverlay<SettingsPopup>();
    RunUntilIdle();
    manager->ShowPopupOverlay<SupportPopup>();
    RunUntilIdle();
    engine::Ref<GUIQueuePopup> support = Top();
    // A count can't be negative, so reading 0 later proves that the subscriber was told and did
    // not just keep its first value.
    int count = -1;
    auto subscription = Stack().ObserveCountChanged().Subscribe([&](int n) { count = n; });

    container->Dispose();
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(settings->State().Value(), PopupState::Hiding);
    Frames(1);
    EXPECT_FALSE(support);
    // After a single frame both fades are gone although the settings popup is still hiding, so
    // they do not wait for its animation.
    EXPECT_EQ(FadeCount(), 0);
    EXPECT_TRUE(settings) << "a child popup belongs to the scene";
    subscription.Dispose();
}

TEST_F(UIManagerTest, FadeHoleRunsItsRadiusOverRealTimeAroundThePoint)
{
    const glm::vec3 point(1.f, 2.f, 3.f);
    const glm::vec2 screen = container->GetService<CanvasRoot>()->WorldToUIScreenPosition(point);
    struct Case {
        bool zoom;
        bool reset;
        float expectedEnd;
    };
    for (const Case& c : {Case{true, false, 0.2f}, Case{true, true, 0.1f}, Case{false, false, -1.f}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " reset " << c.reset);
        engine::Shader::SetGlobalFloat("_TransparencyRadius", -1.f);
        engine::Time::SetTimeScale(0.f); // real time, whatever the game's time scale
        const float animationTime = 0.5f;
        engine::Routine routine = c.zoom ? manager->StartZoomFadeAnimation(point, 1.f, 0.2f, c.reset, animationTime)
                                         : manager->RestoreFade(point, 1.f, 0.2f, c.reset, animationTime);
        engine::RoutineHandle handle = manager->StartCoroutine(std::move(routine));
        EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_TransparencyRadius"), 1.f);
        EXPECT_EQ(engine::Shader::GetGlobalVector("_TransparencyCenter"),
                  glm::vec4(screen.x / 2.f, screen.y / 2.f, 0.f, 0.f));
        // Halfway, the radius is halfway.
        Frames(wnx::test::FramesIn(animationTime / 2));
        EXPECT_NEAR(engine::Shader::GetGlobalFloat("_TransparencyRadius"), 0.6f, 1e-3f);
        EXPECT_TRUE(wnx::test::RunUntil([&] { return !handle.IsRunning(); }, wnx::test::FramesIn(animationTime),
                                        "the fade hole's end"));
        const float last = engine::Shader::GetGlobalFloat("_TransparencyRadius");
        if (c.expectedEnd >= 0.f)
            EXPECT_FLOAT_EQ(last, c.expectedEnd);
        else
            EXPECT_GT(last, 0.2f) << "restoring leaves the last frame's radius";
        engine::Time::SetTimeScale(1.f);
    }
}

// Uses the plain engine fixture, so there is no container and no canvas for the manager to find.
class UIManagerWithoutSceneTest : public wnx::test::EngineTest {};

TEST_F(UIManagerWithoutSceneTest, FadeHoleDoesNothingWithoutACanvasRoot)
{
    auto* manager = GameObject::Create("UIManager")->AddComponent<UIManager>();
    engine::Shader::SetGlobalFloat("_TransparencyRadius", -1.f);
    // The routine has to end within its start: no frame is run before the handle is checked, and
    // the marker of -1 shows that the radius was not written.
    engine::RoutineHandle handle =
        manager->StartCoroutine(manager->StartZoomFadeAnimation(glm::vec3(0.f), 1.f, 0.f, true, 0.1f));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_TransparencyRadius"), -1.f);
}

} // namespace
