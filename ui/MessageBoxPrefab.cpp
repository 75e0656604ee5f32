#include "ui/MessageBoxPrefab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/LoadingMessageBoxPopup.h"
#include "ui/MessageBoxManager.h"
#include "ui/MessageBoxPopup.h"
#include "engine/ui/LayoutGroup.h"
#include "ui/RewardMessageBoxPopup.h"
#include "ui/SocialGiftMessageBoxPopup.h"
#include "services/CustomText.h"

#include <string>

namespace {

using engine::Color;
using engine::UiFactory;

constexpr int kUiLayer = 5;
// Shared by the input blocker and the loading box's window. Where both are drawn, the scene keeps
// 0.4 x 0.4 = 0.16 of its brightness.
const Color kDim{0.f, 0.f, 0.f, 0.6f};
const Color kPanel{0.10f, 0.12f, 0.18f, 0.97f};
const Color kOkColor{0.13f, 0.55f, 0.95f, 1.f};
const Color kCancelColor{0.42f, 0.45f, 0.52f, 1.f};
const Color kGiftColor{0.95f, 0.62f, 0.15f, 1.f};

CustomText* CreateLabel(engine::Transform* parent, std::string name, std::string_view style, int fontSize,
                        const glm::vec2& size, const glm::vec2& position)
{
    engine::RectTransform* rect = UiFactory::CreateRect(parent, std::move(name), size);
    rect->SetAnchoredPosition(position);
    auto* label = rect->GetGameObject()->AddComponent<CustomText>();
    label->SetStyleName(std::string(style));
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    return label;
}

// The image serves as both the button's face and its target graphic. The label stays without text
// here: MessageBoxPopup::SetButtonLabel looks for a CustomText among the button's children and
// writes into it, so that child has to exist.
engine::Button* CreateButton(engine::Transform* parent, std::string name, const Color& color, const glm::vec2& position,
                             const glm::vec2& size = {320.f, 100.f})
{
    engine::Image* background = UiFactory::CreateImage(parent, std::move(name), size, color);
    background->GetRectTransform()->SetAnchoredPosition(position);
    auto* button = background->GetGameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(background);
    CustomText* label = CreateLabel(background->GetTransform(), "Text", "Button", 36, size, {0.f, 0.f});
    // Ties the label to the button's rect, so it fits the 320 x 100 default and the 260 x 260 gift
    // box alike.
    label->GetRectTransform()->StretchToParent();
    return button;
}

// A full-screen box whose "Window" child, a dim over the whole screen, holds what it shows: the
// box is modal, so the screen behind it is shaded and takes no touches. The window is switched
// off while the box is hidden, so a hidden box catches no touches either.
struct BoxParts {
    // Carries the fade, the animation and the popup component. Visible content belongs under the
    // window instead: anything parented here directly would stay on when the window is switched
    // off.
    engine::GameObject* root = nullptr;
    engine::Transform* window = nullptr;
};

BoxParts CreateBox(engine::Transform* parent, std::string name)
{
    engine::RectTransform* rect = UiFactory::CreateRect(parent, std::move(name));
    rect->StretchToParent();
    engine::GameObject* go = rect->GetGameObject();
    MBTweenCanvasGroup* fade = MBTweenCanvasGroup::AddFade(go, MessageBoxPrefab::FadeDuration);
    fade->ignoreTimeScale = true;
    engine::Transform* window = UiFactory::CreatePanel(rect, "Window", kDim)->GetTransform();

    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{fade, 0.f, false}};
    animation->rootToDeactivate = window->GetGameObject();
    return {go, window};
}

template <class Popup>
Popup* AddPopup(const BoxParts& parts)
{
    auto* popup = parts.root->AddComponent<Popup>();
    popup->popupData.showHideAnimation = parts.root->GetComponent<MBTweenAnimation>();
    return popup;
}

MessageBoxPopup* BuildMessageBox(engine::Transform* parent, std::string name, bool withCancel)
{
    BoxParts parts = CreateBox(parent, std::move(name));
    UiFactory::CreateImage(parts.window, "Panel", {880.f, 560.f}, kPanel);
    auto* popup = AddPopup<MessageBoxPopup>(parts);
    popup->data.text = CreateLabel(parts.window, "Text", "Body", 40, {800.f, 320.f}, {0.f, 80.f});
    if (withCancel) {
        popup->data.okButton = CreateButton(parts.window, "OkButton", kOkColor, {190.f, -170.f});
        popup->data.cancelButton = CreateButton(parts.window, "CancelButton", kCancelColor, {-190.f, -170.f});
    } else {
        popup->data.okButton = CreateButton(parts.window, "OkButton", kOkColor, {0.f, -170.f});
    }
    return popup;
}

RewardMessageBoxPopup* BuildRewardBox(engine::Transform* parent)
{
    BoxParts parts = CreateBox(parent, "RewardPopup");
    UiFactory::CreateImage(parts.window, "Panel", {880.f, 720.f}, kPanel);
    auto* popup = AddPopup<RewardMessageBoxPopup>(parts);
    // Top to bottom, apart: the title, the reward lines (icon over count), the bottom text, the buttons.
    popup->MessageBoxPopup::data.text = CreateLabel(parts.window, "Text", "Title", 44, {800.f, 120.f}, {0.f, 270.f});
    popup->data.bottom_text = CreateLabel(parts.window, "BottomText", "Body", 34, {800.f, 100.f}, {0.f, -60.f});
    engine::RectTransform* lines = UiFactory::CreateRect(parts.window, "Rewards", {800.f, 170.f});
    lines->SetAnchoredPosition({0.f, 100.f});
    lines->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    popup->data.layoutGroup = lines;
    engine::RectTransform* line = UiFactory::CreateRect(lines, "RewardLine", {150.f, 170.f});
    auto* lineBox = line->GetGameObject()->AddComponent<RewardImageBox>();
    lineBox->rewardImage = UiFactory::CreateImage(line, "Icon", {90.f, 90.f}, Color::White());
    lineBox->rewardImage->GetRectTransform()->SetAnchoredPosition({0.f, 30.f});
    lineBox->countText = CreateLabel(line, "Count", "Body", 32, {140.f, 48.f}, {0.f, -55.f});
    line->GetGameObject()->SetActive(false);
    popup->data.rewardImageTemplate = line->GetGameObject();
    popup->MessageBoxPopup::data.okButton = CreateButton(parts.window, "OkButton", kOkColor, {190.f, -250.f});
    popup->MessageBoxPopup::data.cancelButton =
        CreateButton(parts.window, "CancelButton", kCancelColor, {-190.f, -250.f});
    return popup;
}

SocialGiftMessageBoxPopup* BuildSocialGiftBox(engine::Transform* parent)
{
    BoxParts parts = CreateBox(parent, "SocialGiftPopup");
    UiFactory::CreateImage(parts.window, "Panel", {880.f, 820.f}, kPanel);
    auto* popup = AddPopup<SocialGiftMessageBoxPopup>(parts);
    popup->MessageBoxPopup::data.text = CreateLabel(parts.window, "Text", "Title", 44, {800.f, 200.f}, {0.f, 280.f});
    popup->data.giftButton = CreateButton(parts.window, "GiftBox", kGiftColor, {0.f, 20.f}, {260.f, 260.f});
    popup->data.bottom_text = CreateLabel(parts.window, "BottomText", "Body", 34, {800.f, 140.f}, {0.f, -230.f});
    popup->MessageBoxPopup::data.okButton = CreateButton(parts.window, "OkButton", kOkColor, {190.f, -340.f});
    popup->MessageBoxPopup::data.cancelButton =
        CreateButton(parts.window, "CancelButton", kCancelColor, {-190.f, -340.f});
    return popup;
}

LoadingMessageBoxPopup* BuildLoadingBox(engine::Transform* parent)
{
    BoxParts parts = CreateBox(parent, "LoadingPopup");
    auto* popup = AddPopup<LoadingMessageBoxPopup>(parts);
    popup->data.text = CreateLabel(parts.window, "Text", "Body", 40, {800.f, 120.f}, {0.f, -140.f});
    popup->data.spinnerImage = UiFactory::CreateImage(parts.window, "Spinner", {120.f, 120.f}, Color::White());
    popup->data.spinnerImage->GetRectTransform()->SetAnchoredPosition({0.f, 40.f});
    return popup;
}

} // namespace

void MessageBoxPrefab::Register()
{
    // Instantiate comes through here on every call, so a path that is already registered is left
    // as it is.
    if (engine::Resources::IsRegistered(PrefabPath)) return;
    engine::Resources::RegisterPrefab(std::string(PrefabPath), &MessageBoxPrefab::Build);
}

// Makes a new copy on each call without looking for a manager that already exists. Returns null
// when the prefab cannot be loaded or copied, or when the copy has no manager, so callers must
// check.
MessageBoxManager* MessageBoxPrefab::Instantiate()
{
    Register();
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(PrefabPath);
    if (!prefab) return nullptr;
    engine::GameObject* copy = engine::Object::Instantiate(prefab);
    return copy ? copy->GetComponent<MessageBoxManager>() : nullptr;
}

void MessageBoxPrefab::Build(engine::GameObject& root)
{
    root.SetName("MessageBoxManager");
    root.SetTag(std::string(MessageBoxManager::Tag));
    root.SetLayer(kUiLayer);
    auto* rect = root.AddComponent<engine::RectTransform>();
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(SortingOrder);
    auto* scaler = root.AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080.f, 1920.f});
    scaler->SetMatchWidthOrHeight(0.5f);
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    root.AddComponent<engine::GraphicRaycaster>();

    // Under the boxes, over everything else.
    engine::GameObject* blocker = UiFactory::CreatePanel(rect, "InputBlocker", kDim)->GetGameObject();

    // Marks the boxes as drawn apart from the scene; it renders none of the scene's objects.
    engine::GameObject* cameraObject = engine::GameObject::Create("MessageBoxCamera", rect);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::Depth);
    camera->SetCullingMask(0);
    camera->SetDepth(100.f);

    MessageBoxPopup* simple = BuildMessageBox(rect, "SimplePopup", false);
    MessageBoxPopup* twoButtons = BuildMessageBox(rect, "TwoButtonsPopup", true);
    RewardMessageBoxPopup* reward = BuildRewardBox(rect);
    SocialGiftMessageBoxPopup* gift = BuildSocialGiftBox(rect);
    // Last, so the reconnecting notice covers any box.
    LoadingMessageBoxPopup* loading = BuildLoadingBox(rect);

    // Added last: its creation step finds the boxes already set up.
    auto* manager = root.AddComponent<MessageBoxManager>();
    manager->data = {.inputBlocker = blocker,
                     .simplePopup = simple,
                     .twoButtonsPopup = twoButtons,
                     .rewardPopup = reward,
                     .socialGiftPopup = gift,
                     .loadingPopup = loading,
                     ._messageBoxCamera = camera};
}
