/*
 * Builds each UI object by creating a game object with a RectTransform, adding components and
 * wiring their references. The creation calls stack: NewRect sets up the object, CreateRect adds a
 * size, CreateImage and CreateText add a graphic, and the controls are put together from those.
 * Callers get the main component back and reach the rest through its game object or by child name,
 * so the names given here are part of the contract.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// A child takes over its parent's layer at creation; later layer changes on the parent are not
// followed here. A root keeps the layer it was created with.
RectTransform* NewRect(Transform* parent, std::string name)
{
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rect = go->AddComponent<RectTransform>();
    if (parent && parent->GetGameObject()) go->SetLayer(parent->GetGameObject()->Layer());
    return rect;
}

} // namespace

Canvas* UiFactory::CreateCanvas(std::string name, const glm::vec2& referenceResolution)
{
    RectTransform* rect = NewRect(nullptr, std::move(name));
    GameObject* go = rect->GetGameObject();
    // Set before anything is parented to the canvas, so objects built below it through NewRect
    // inherit layer 5.
    go->SetLayer(5);
    auto* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution(referenceResolution);
    scaler->SetMatchWidthOrHeight(0.5f);
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    go->AddComponent<GraphicRaycaster>();
    return canvas;
}

// A plain root object without a RectTransform, since it has nothing to lay out.
EventSystem* UiFactory::CreateEventSystem(std::string name)
{
    return GameObject::Create(std::move(name))->AddComponent<EventSystem>();
}

RectTransform* UiFactory::CreateRect(Transform* parent, std::string name, const glm::vec2& size)
{
    RectTransform* rect = NewRect(parent, std::move(name));
    rect->SetSizeDelta(size);
    return rect;
}

// Takes no size because it fills its parent.
Image* UiFactory::CreatePanel(Transform* parent, std::string name, const Color& color)
{
    RectTransform* rect = NewRect(parent, std::move(name));
    rect->StretchToParent();
    auto* image = rect->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Image* UiFactory::CreateImage(Transform* parent, std::string name, const glm::vec2& size, const Color& color)
{
    RectTransform* rect = CreateRect(parent, std::move(name), size);
    auto* image = rect->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

// The default colour is a dark grey, 0.196 * 255 being about 50 per channel; callers change it on
// the returned label.
Text* UiFactory::CreateText(Transform* parent, std::string name, std::string text, int fontSize, const glm::vec2& size)
{
    RectTransform* rect = CreateRect(parent, std::move(name), size);
    auto* label = rect->GetGameObject()->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetColor(Color(0.196f, 0.196f, 0.196f, 1.f));
    label->SetText(std::move(text));
    return label;
}

// The background image sits on the button's own object and serves as its target graphic, so it is
// both what the pointer hits and what shows the button's state.
Button* UiFactory::CreateButton(Transform* parent, std::string name, std::string label, const glm::vec2& size)
{
    Image* background = CreateImage(parent, std::move(name), size);
    GameObject* go = background->GetGameObject();
    auto* button = go->AddComponent<Button>();
    button->SetTargetGraphic(background);
    Text* text = CreateText(go->GetTransform(), "Text", std::move(label), 32, size);
    // Stretching makes the label follow the button when that is resized later; the size passed
    // above is just a starting value.
    text->GetRectTransform()->StretchToParent();
    text->SetAlignment(TextAnchor::MiddleCenter);
    return button;
}

// Box and label are both anchored to the middle of the left edge. With centred pivots the box
// covers x from 4 to 56 and the label from 70 to 350, inside the 360 wide root.
Toggle* UiFactory::CreateToggle(Transform* parent, std::string name, std::string label, bool isOn)
{
    RectTransform* root = CreateRect(parent, std::move(name), {360.f, 60.f});
    GameObject* go = root->GetGameObject();
    auto* toggle = go->AddComponent<Toggle>();
    Image* background = CreateImage(root, "Background", {52.f, 52.f});
    RectTransform* bg = background->GetRectTransform();
    bg->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    bg->SetAnchoredPosition({30.f, 0.f});
    // A child of the box, so it moves with it and stays centred in it.
    Image* check = CreateImage(bg, "Checkmark", {36.f, 36.f}, Color(0.1f, 0.6f, 0.2f, 1.f));
    Text* text = CreateText(root, "Label", std::move(label), 28, {280.f, 52.f});
    RectTransform* tr = text->GetRectTransform();
    tr->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    tr->SetAnchoredPosition({210.f, 0.f});
    text->SetAlignment(TextAnchor::MiddleLeft);
    toggle->SetTargetGraphic(background);
    toggle->SetGraphic(check);
    // Sets the starting state without calling change listeners.
    toggle->SetIsOnWithoutNotify(isOn);
    toggle->SetGraphic(check);
    return toggle;
}

// Text and placeholder get the same insets, so the hint lies exactly where typed text will appear.
// A 480 by 90 field leaves 456 by 78 for them. Change both sets of offsets together.
InputField* UiFactory::CreateInputField(Transform* parent, std::string name, std::string placeholder, const glm::vec2& size)
{
    Image* background = CreateImage(parent, std::move(name), size);
    GameObject* go = background->GetGameObject();
    auto* field = go->AddComponent<InputField>();
    field->SetTargetGraphic(background);
    Text* text = CreateText(go->GetTransform(), "Text", "", 30, size);
    text->GetRectTransform()->StretchToParent();
    text->GetRectTransform()->SetOffsetMin({12.f, 6.f});
    text->GetRectTransform()->SetOffsetMax({-12.f, -6.f});
    text->SetAlignment(TextAnchor::MiddleLeft);
    // Typed markup is shown as plain characters instead of being applied as styling.
    text->SetSupportRichText(false);
    Text* hint = CreateText(go->GetTransform(), "Placeholder", std::move(placeholder), 30, size);
    hint->GetRectTransform()->StretchToParent();
    hint->GetRectTransform()->SetOffsetMin({12.f, 6.f});
    hint->GetRectTransform()->SetOffsetMax({-12.f, -6.f});
    hint->SetAlignment(TextAnchor::MiddleLeft);
    hint->SetFontStyle(FontStyle::Italic);
    // The normal text colour at half alpha, to set the hint apart from real input.
    hint->SetColor(Color(0.196f, 0.196f, 0.196f, 0.5f));
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    return field;
}

// Nests three levels: the background with the ScrollRect, a viewport that clips, and the content
// that moves. Callers add their rows to the content, not to the returned object.
ScrollRect* UiFactory::CreateScrollView(Transform* parent, std::string name, const glm::vec2& size)
{
    Image* background = CreateImage(parent, std::move(name), size, Color(1.f, 1.f, 1.f, 0.4f));
    GameObject* go = background->GetGameObject();
    auto* scroll = go->AddComponent<ScrollRect>();
    RectTransform* viewport = CreateRect(go->GetTransform(), "Viewport");
    viewport->StretchToParent();
    viewport->GetGameObject()->AddComponent<RectMask2D>();
    RectTransform* content = CreateRect(viewport, "Content", {0.f, 0.f});
    // Anchored along the viewport's top edge with the pivot at the top, so the content grows
    // downwards as rows are added and its first row stays in place.
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetAnchoredPosition({0.f, 0.f});
    // With horizontally stretched anchors, a width delta of 0 means exactly as wide as the
    // viewport. The fitter takes over the height.
    content->SetSizeDelta({0.f, 0.f});
    auto* layout = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    // Rows keep their own heights and are stacked, rather than being stretched to fill the
    // content.
    layout->SetChildForceExpandHeight(false);
    layout->SetChildControlHeight(false);
    auto* fitter = content->GetGameObject()->AddComponent<ContentSizeFitter>();
    // The content's height follows the sum the layout reports, which gives the ScrollRect its
    // range.
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(content);
    scroll->SetViewport(viewport);
    // The content is as wide as the viewport, so there is nothing to scroll sideways.
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    return scroll;
}

} // namespace engine
