/*
 * Drives the UI by object path as a user would, sending pointer, text and key input through the
 * current EventSystem instead of calling the controls directly. Find resolves the path,
 * ScreenCenter turns it into a screen point, and Click sends press and release there; Type and
 * SetToggle build on Click and then check the outcome. Failing actions leave their reason in
 * _failure and return false. Input can run listeners that destroy objects or switch screens, so
 * pointers are held through Ref or fetched again where that matters.
 */
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"

#include <vector>

namespace engine {

namespace {

// The object itself counts as below. A null `go` gives false.
bool IsAtOrBelow(const GameObject* go, const GameObject* ancestor)
{
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// Inactive canvases are passed over and the search goes on upwards.
Canvas* CanvasAbove(const GameObject* go)
{
    for (const Transform* t = go->GetTransform(); t; t = t->Parent()) {
        const GameObject* g = t->GetGameObject();
        for (std::size_t i = 0; i < g->ComponentCount(); ++i) {
            auto* c = FastCast<Canvas>(g->GetComponentAt(i));
            if (c && c->IsActiveAndEnabled()) return c;
        }
    }
    return nullptr;
}

// Prefers the object's own component, then searches its children, inactive ones included.
template <class T>
T* OnOrBelow(GameObject* go)
{
    if (T* t = go->GetComponent<T>()) return t;
    return go->GetComponentInChildren<T>(true);
}

} // namespace

// For "Canvas/Panel/Button" the root must be named "Canvas", and "Panel/Button" is looked up below
// it. When several roots share the name, the next is tried if the rest of the path is not found
// under this one.
GameObject* UiTestDriver::Find(std::string_view path)
{
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    std::vector<GameObject*> roots;
    detail::CollectSceneRoots(roots);
    for (GameObject* root : roots) {
        if (root->Name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
    return nullptr;
}

// Runs Update first, so a screen changed a moment ago is measured with its layout done. A missing
// object or one without a RectTransform gives (-1, -1).
glm::vec2 UiTestDriver::ScreenCenter(std::string_view path)
{
    UISystem::Update();
    GameObject* go = Find(path);
    if (!go) return glm::vec2(-1.f);
    auto* rect = FastCast<RectTransform>(go->GetTransform());
    if (!rect) return glm::vec2(-1.f);
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre even for a rotated
    // rect.
    const glm::vec3 center = (corners[0] + corners[2]) * 0.5f;
    const Canvas* canvas = CanvasAbove(go);
    return RectTransformUtility::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, center);
}

// Returns false so that callers can record the reason and leave in one statement.
bool UiTestDriver::Fail(std::string_view why)
{
    _failure.assign(why);
    return false;
}

bool UiTestDriver::Fail(std::string_view prefix, std::string_view path, std::string_view suffix)
{
    _failure.assign(prefix).append("'").append(path).append("'").append(suffix);
    return false;
}

// Presses and releases at the target's centre and reads what was hit in between. The release goes
// out even if the press missed, so the pointer is not left held down; the checks come after it.
bool UiTestDriver::Click(std::string_view path)
{
    _failure.clear();
    GameObject* target = Find(path);
    if (!target) return Fail("no object at ", path, "");
    if (!target->ActiveInHierarchy()) return Fail("", path, " is not active");
    EventSystem* es = EventSystem::Current();
    if (!es) return Fail("no event system is on");
    const glm::vec2 point = ScreenCenter(path);
    // Tells after the release whether the event system still exists, since `es` alone cannot.
    const Ref<EventSystem> esRef(es);
    const long long clicksBefore = es->ClickCount();
    es->ProcessPointer(_pointerId, point, true);
    const PointerEventData* data = es->GetPointerData(_pointerId);
    GameObject* hit = data ? data->pointerPressRaycast.gameObject.Get() : nullptr;
    const GameObject* handler = data ? data->pointerClick.Get() : nullptr;
    // A hit on a child counts, such as the label in front of a button's background.
    const bool hitTarget = hit && IsAtOrBelow(hit, target);
    // The name is copied into text now because `hit` may be gone after the release.
    std::string hitName(" hit ");
    if (hit) {
        hitName.append("'").append(hit->Name()).append("'");
    } else {
        hitName.append("nothing");
    }
    // The handler decides at the click whether it is interactable; read it before the release
    // (a listener may destroy the object).
    const auto* selectable = handler ? handler->GetComponent<Selectable>() : nullptr;
    // A click handler that is not a Selectable has no such state and counts as interactable.
    const bool interactable = !selectable || selectable->IsInteractable();
    es->ProcessPointer(_pointerId, point, false);
    if (!hitTarget) return Fail("the press at ", path, hitName);
    if (!handler) return Fail("nothing at ", path, " handles clicks");
    if (!interactable) return Fail("", path, " is not interactable");
    if (!esRef) return true; // the click switched the screen, event system and all
    // Safe to read `es` here because the line above has ruled out its destruction. An unchanged
    // count means that the release did not produce a click.
    if (es->ClickCount() == clicksBefore) return Fail("the click at ", path, " did not go out");
    return true;
}

// Clicks the field to focus it, enters the text, then ends the edit.
bool UiTestDriver::Type(std::string_view path, std::string_view text)
{
    GameObject* go = Find(path);
    InputField* field = go ? OnOrBelow<InputField>(go) : nullptr;
    if (!field) return Fail("no input field at ", path, "");
    if (!Click(path)) return false;
    if (!field->IsFocused()) return Fail("", path, " did not take focus");
    EventSystem* es = EventSystem::Current();
    es->ProcessText(text);
    // In this mode Return belongs to the text, so the field is closed directly; otherwise Return
    // finishes the input.
    if (field->GetLineType() == InputField::LineType::MultiLineNewline)
        field->DeactivateInputField();
    else
        es->ProcessKey(UiKey::Return);
    return true;
}

// A toggle already at the wanted value is not clicked, as a click would flip it away.
bool UiTestDriver::SetToggle(std::string_view path, bool on)
{
    GameObject* go = Find(path);
    Toggle* toggle = go ? OnOrBelow<Toggle>(go) : nullptr;
    if (!toggle) return Fail("no toggle at ", path, "");
    if (toggle->IsOn() == on) return true;
    const Ref<Toggle> alive(toggle);
    if (!Click(path)) return false;
    // A toggle destroyed by its own click is reported as a failure, since its value can no longer
    // be confirmed.
    if (!alive || alive->IsOn() != on) return Fail("", path, " did not change to the value asked for");
    return true;
}

// Moves in equal steps with an engine frame after the press and after each step. From 0 to 100 in
// 4 frames, the pointer visits 25, 50, 75 and 100. What lies under the pointer is not checked.
bool UiTestDriver::Drag(const glm::vec2& from, const glm::vec2& to, int frames)
{
    _failure.clear();
    EventSystem* es = EventSystem::Current();
    if (!es) return Fail("no event system is on");
    // Keeps the division by `frames` valid and guarantees at least one move.
    frames = frames < 1 ? 1 : frames;
    es->ProcessPointer(_pointerId, from, true);
    Engine::Step(_frameTime);
    for (int i = 1; i <= frames; ++i) {
        const glm::vec2 p = from + (to - from) * (float(i) / float(frames));
        // Fetched again each time because the frame just run may have replaced or removed the
        // event system.
        if (EventSystem* current = EventSystem::Current()) current->ProcessPointer(_pointerId, p, true);
        Engine::Step(_frameTime);
    }
    if (EventSystem* current = EventSystem::Current()) current->ProcessPointer(_pointerId, to, false);
    return true;
}

bool UiTestDriver::Drag(std::string_view fromPath, const glm::vec2& to, int frames)
{
    GameObject* go = Find(fromPath);
    if (!go) return Fail("no object at ", fromPath, "");
    if (!go->ActiveInHierarchy()) return Fail("", fromPath, " is not active");
    return Drag(ScreenCenter(fromPath), to, frames);
}

// A missing label and an empty one both give an empty string.
std::string UiTestDriver::LabelText(std::string_view path)
{
    GameObject* go = Find(path);
    const Text* text = go ? OnOrBelow<Text>(go) : nullptr;
    return text ? text->DisplayedText() : std::string();
}

// Checks from cheap to costly: active, under a canvas, not faded out by groups or its own colour,
// inside the canvas area, not clipped. An object without a Graphic skips the colour and clip
// tests. Being covered by another graphic is not considered.
bool UiTestDriver::IsShown(std::string_view path)
{
    UISystem::Update();
    GameObject* go = Find(path);
    if (!go || !go->ActiveInHierarchy()) return false;
    auto* rect = FastCast<RectTransform>(go->GetTransform());
    Canvas* canvas = CanvasAbove(go);
    if (!rect || !canvas) return false;
    if (CanvasGroup::EffectiveAlpha(rect) <= 0.f) return false;
    if (const Graphic* g = go->GetComponent<Graphic>()) {
        if (!g->IsActiveAndEnabled()) return false;
        // One factor at zero is enough to hide the graphic, so the three are tested as a product.
        if (g->GetColor().a * g->TintColor().a * g->FadeAlpha() <= 0.f) return false;
    }
    const Camera* camera = canvas->EventCamera();
    const Rect screen = RectTransformUtility::ScreenRect(*rect, camera);
    const Rect area = canvas->RootCanvas()->PixelRect();
    // A rect of zero size has no area to overlap with, so it counts as shown if its point lies
    // inside the canvas area.
    if (!screen.Overlaps(area) && !(screen.width == 0.f && screen.height == 0.f && area.Contains(screen.Min()))) return false;
    // Clipped away by the masks above it?
    if (const Graphic* g = go->GetComponent<Graphic>())
        if (const UISystem::Batch* batch = UISystem::BatchOf(g->GetCanvas()))
            for (const UISystem::Item& item : batch->items)
                if (item.graphic == g && item.clip >= 0 && !screen.Overlaps(batch->clips[static_cast<std::size_t>(item.clip)].screen))
                    return false;
    return true;
}

} // namespace engine
