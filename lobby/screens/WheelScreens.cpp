#include "lobby/screens/WheelScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "ui/MovingPointKinds.h"
#include "lobby/screens/FreeTicketButton.h"
#include "lobby/screens/RouletteWheelControls.h"
#include "lobby/screens/RouletteWheels.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainViewSpinPart.h"
#include "services/TextProvider.h"

#include <array>
#include <string>

namespace Lobby::Screens {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::UiFactory;

// The category string is both the key stored in the wheel's configs and a part of object names, so
// renaming one changes both. The pointers are not owned and must refer to text that lives as long
// as the program, as literals do.
struct CategoryLook {
    const char* category;
    const char* caption;
    Color colour;
};
// "resource" is the category of the test server's plain counters.
const std::array<CategoryLook, 6> Categories = {{
    {"ticket", "TICKET", Color(0.95f, 0.70f, 0.15f, 1.f)},
    {"training", "TRAINING", Color(0.30f, 0.75f, 0.95f, 1.f)},
    {"spin", "SPIN", Color(0.90f, 0.35f, 0.65f, 1.f)},
    {"booster", "BOOSTER", Color(0.45f, 0.85f, 0.35f, 1.f)},
    {"timer", "TIME", Color(0.85f, 0.30f, 0.25f, 1.f)},
    {"resource", "PRIZE", Color(0.70f, 0.55f, 0.95f, 1.f)},
}};

engine::Text* Label(engine::Transform* parent, std::string name, std::string text, int size, glm::vec2 box,
                    glm::vec2 position = {0.f, 0.f}, const Color& colour = Color::White())
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), std::move(text), size, box);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(colour);
    // Labels are decoration over buttons and wheels, so they are kept out of touch hit tests.
    label->SetRaycastTarget(false);
    label->GetRectTransform()->SetAnchoredPosition(position);
    return label;
}

// Makes a picture that can't be pressed. The input block over the wheel's buttons is created
// through the factory directly, because it has to catch touches and this helper turns that off.
engine::Image* Picture(engine::Transform* parent, std::string name, glm::vec2 size, const Color& colour,
                       glm::vec2 position = {0.f, 0.f})
{
    engine::Image* image = UiFactory::CreateImage(parent, std::move(name), size, colour);
    image->SetRaycastTarget(false);
    image->GetRectTransform()->SetAnchoredPosition(position);
    return image;
}

// One prize on its segment: a look per category, the highlight and the arrow of a cut-timer
// prize shown while the free-ticket timer is not running.
RouletteWheelItem* ItemTemplate(engine::Transform* templates)
{
    RectTransform* rect = UiFactory::CreateRect(templates, "Item", {164.f, 164.f});
    auto* item = rect->GetGameObject()->AddComponent<RouletteWheelItem>();
    for (const CategoryLook& look : Categories) {
        engine::Image* root = Picture(rect, std::string("Look_") + look.category, {160.f, 160.f}, look.colour);
        engine::Image* highlight = Picture(root->GetTransform(), "Highlight", {164.f, 164.f}, Color(1.f, 1.f, 1.f, 0.45f));
        engine::Text* caption =
            Label(root->GetTransform(), "Caption", look.caption, 28, {160.f, 34.f}, {0.f, 62.f}, Color(0.1f, 0.05f, 0.2f, 1.f));
        engine::Image* icon = Picture(root->GetTransform(), "Icon", {40.f, 40.f}, Color(1.f, 1.f, 1.f, 0.f), {0.f, -8.f});
        // The count spans the tile, its figure at the bottom, so the caption lies inside it however
        // the wheel turns the tile.
        engine::Text* count = Label(root->GetTransform(), "Count", "", 40, {160.f, 160.f}, {0.f, 0.f});
        count->SetAlignment(engine::TextAnchor::LowerCenter);
        item->data.itemConfigs.push_back(
            {root->GetGameObject(), highlight->GetGameObject(), look.category, icon, count, caption});
    }
    engine::Image* skip = Picture(rect, "Skip", {160.f, 160.f}, Color(0.25f, 0.25f, 0.30f, 1.f));
    Label(skip->GetTransform(), "Arrow", ">>", 56, {160.f, 70.f});
    item->data.skipRoot = skip->GetGameObject();
    item->data.skipHighlightRoot =
        Picture(skip->GetTransform(), "Highlight", {164.f, 164.f}, Color(1.f, 1.f, 1.f, 0.45f))->GetGameObject();
    return item;
}

// A coloured spoke from the hub to the rim, behind the prize it carries.
engine::GameObject* SectorTemplate(engine::Transform* templates, const CategoryLook& look)
{
    // The small rect sits at the hub and the offset is on its child, so turning the rect swings
    // the spoke around the centre. With a length of 300 centred at 220, the spoke begins 70 units
    // out, clear of the hub's radius of 55.
    RectTransform* rect = UiFactory::CreateRect(templates, std::string("Sector_") + look.category, {10.f, 10.f});
    Color colour = look.colour;
    // Works on a copy because the table row is shared with the looks and the pieces, which need
    // the full alpha.
    colour.a = 0.35f;
    Picture(rect, "Spoke", {150.f, 300.f}, colour, {0.f, 220.f});
    return rect->GetGameObject();
}

// The flying prize: a look per category, each bursting into pieces that fly to the counter.
engine::GameObject* PieceTemplate(engine::Transform* templates)
{
    RectTransform* rect = UiFactory::CreateRect(templates, "Piece", {90.f, 90.f});
    auto* point = rect->GetGameObject()->AddComponent<RouletteItemMovingPoint>();
    point->data._piecesSpawnPeriod = 0.1f;
    point->data._moveTime = 0.6f;
    for (const CategoryLook& look : Categories) {
        RectTransform* spawn = UiFactory::CreateRect(rect, std::string(look.category) + "Spawn", {90.f, 90.f});
        engine::Image* visual = Picture(spawn, std::string(look.category) + "Visual", {70.f, 70.f}, look.colour);
        visual->GetGameObject()->AddComponent<MovingPointPiece>()->data._lifeTime = 0.6f;
        point->data._configs.push_back({look.category, visual->GetRectTransform(), spawn, {}, {}});
    }
    return rect->GetGameObject();
}

engine::Button* ControlButton(engine::Transform* parent, std::string name, std::string caption, const Color& colour)
{
    // No position is given, so all the wheel's buttons lie on one spot. They rely on
    // RouletteControlButtons, which holds the root of each, to decide which one is on.
    engine::Button* button = UiFactory::CreateButton(parent, std::move(name), std::move(caption), {420.f, 110.f});
    if (auto* image = button->GetGameObject()->GetComponent<engine::Image>()) image->SetColor(colour);
    return button;
}

template <class TWheel>
void BuildWheel(engine::Transform* wheelRoot, bool premium)
{
    // The shell's title moves above the rim, out of the pointer's way.
    if (engine::Transform* title = wheelRoot->Find("Title")) {
        static_cast<RectTransform*>(title)->SetAnchoredPosition({0.f, 355.f});
        if (auto* text = title->GetGameObject()->GetComponent<engine::Text>()) text->SetFontSize(40);
    }
    RectTransform* body = UiFactory::CreateRect(wheelRoot, std::string(WheelScreens::RouletteName), {700.f, 700.f});
    Picture(body, "Rim", {620.f, 620.f}, Color(0.08f, 0.05f, 0.16f, 0.9f));
    RectTransform* ring = UiFactory::CreateRect(body, "Wheel", {600.f, 600.f});
    Picture(body, "Hub", {110.f, 110.f}, Color(0.95f, 0.80f, 0.30f, 1.f));

    RectTransform* templates = UiFactory::CreateRect(body, "Templates", {10.f, 10.f});
    auto* wheel = body->GetGameObject()->AddComponent<TWheel>();
    RouletteWheel::Data& look = wheel->data;
    look.wheelRootTransform = ring;
    look.wheelItemTemplate = ItemTemplate(templates)->GetGameObject();
    // In this order: the templates are made under one parent, and their order is the scene's.
    for (const CategoryLook& category : Categories)
        look.sectorConfigs.push_back({category.category, SectorTemplate(templates, category)});
    look.itemCollectMovingPointTemplate = PieceTemplate(templates);
    look.stopEffectsWeights = {{RouletteWheel::StopEffectTypes::Default, 40},
                               {RouletteWheel::StopEffectTypes::PushBack, 25},
                               {RouletteWheel::StopEffectTypes::PushForward, 25},
                               {RouletteWheel::StopEffectTypes::MoveByArrow, 10}};
    look.itemsSpawnRadius = 240.f;
    templates->GetGameObject()->SetActive(false);

    engine::Image* tongue = Picture(body, "Pointer", {30.f, 64.f}, Color(1.f, 0.95f, 0.85f, 1.f), {0.f, 322.f});
    auto* pointer = tongue->GetGameObject()->AddComponent<RouletteWheelPointer>();
    pointer->data.wheel = wheel;

    RectTransform* controls = UiFactory::CreateRect(body, "Controls", {440.f, 120.f});
    controls->SetAnchoredPosition({0.f, -400.f});
    auto* buttons = controls->GetGameObject()->AddComponent<RouletteControlButtons>();
    const Color go(0.20f, 0.65f, 0.30f, 1.f), boosted(0.85f, 0.55f, 0.10f, 1.f), off(0.35f, 0.35f, 0.40f, 1.f);
    engine::Button* spin = ControlButton(controls, "SpinButton", premium ? "SPIN" : "WATCH & SPIN", go);
    engine::Button* boostedSpin = ControlButton(controls, "BoostedSpinButton", "SPIN x2", boosted);
    engine::Button* unavailable = ControlButton(controls, "UnavailableButton", premium ? "GET SPINS" : "NO VIDEO", off);
    engine::Button* boostedUnavailable = ControlButton(controls, "BoostedUnavailableButton", premium ? "GET SPINS x2" : "NO VIDEO", off);
    engine::Button* collect = ControlButton(controls, "CollectButton", "COLLECT", boosted);
    for (engine::Button* press : {spin, boostedSpin}) press->OnClick().AddListener(buttons, &RouletteControlButtons::OnSpinButtonPressed);
    for (engine::Button* press : {unavailable, boostedUnavailable})
        press->OnClick().AddListener(buttons, &RouletteControlButtons::OnUnavailableButtonPressed);
    collect->OnClick().AddListener(buttons, &RouletteControlButtons::OnCollectButtonPressed);
    // Last, so it lies over the buttons and takes their presses while the wheel turns; it says
    // why nothing can be pressed.
    engine::Image* block = UiFactory::CreateImage(controls, "InputBlock", {440.f, 120.f}, Color(0.f, 0.f, 0.f, 0.45f));
    Label(block->GetTransform(), "Text", TextProvider::Translate("Wheel_Spinning"), 36, {420.f, 100.f});
    buttons->data = {.wheel = wheel,
                     .inputBlockObject = block->GetGameObject(),
                     .spinAvailableRoot = spin->GetGameObject(),
                     .spinUnavailableRoot = unavailable->GetGameObject(),
                     .rewardCollectRoot = collect->GetGameObject(),
                     .boostedSpinAvailableRoot = boostedSpin->GetGameObject(),
                     .boostedSpinUnavailableRoot = boostedUnavailable->GetGameObject()};
}

void BuildFreeTicket(engine::Transform* topBar)
{
    RectTransform* rect = UiFactory::CreateRect(topBar, std::string(WheelScreens::FreeTicketName), {300.f, 90.f});
    rect->SetAnchorMin({0.5f, 0.f});
    rect->SetAnchorMax({0.5f, 0.f});
    rect->SetAnchoredPosition({-360.f, 45.f});
    auto* button = rect->GetGameObject()->AddComponent<FreeTicketButton>();
    engine::Button* press = UiFactory::CreateButton(rect, "Button", "", {300.f, 90.f});
    if (auto* image = press->GetGameObject()->GetComponent<engine::Image>()) image->SetColor(Color(0.15f, 0.10f, 0.30f, 0.95f));
    engine::Transform* face = press->GetTransform();
    button->ticketData.button = press;
    button->ticketData.buttonRoot = press->GetGameObject();
    button->ticketData.collectGlowRoot =
        Picture(face, "Glow", {310.f, 100.f}, Color(1.f, 0.9f, 0.4f, 0.35f))->GetGameObject();
    button->ticketData.collectParticlesRoot = UiFactory::CreateRect(face, "Particles", {10.f, 10.f})->GetGameObject();
    button->ticketData.freeTicketOnButton =
        Picture(face, "Ticket", {60.f, 60.f}, Color(1.f, 0.85f, 0.25f, 1.f), {-110.f, 0.f})->GetGameObject();
    RectTransform* timer = UiFactory::CreateRect(face, "TimerState", {220.f, 90.f});
    timer->SetAnchoredPosition({30.f, 0.f});
    button->ticketData.timeLeftLabel = Label(timer, "TimeLeft", "", 32, {220.f, 80.f});
    button->ticketData.timerStateRoot = timer->GetGameObject();
    RectTransform* collect = UiFactory::CreateRect(face, "CollectState", {220.f, 90.f});
    collect->SetAnchoredPosition({30.f, 0.f});
    Label(collect, "Caption", "FREE TICKET", 32, {220.f, 80.f}, {0.f, 0.f}, Color(1.f, 0.85f, 0.25f, 1.f));
    button->ticketData.collectStateRoot = collect->GetGameObject();

    RectTransform* piece = UiFactory::CreateRect(rect, "TicketPiece", {60.f, 60.f});
    Picture(piece, "Picture", {60.f, 60.f}, Color(1.f, 0.85f, 0.25f, 1.f));
    piece->GetGameObject()->AddComponent<TicketMovingPoint>()->data._moveTime = 0.8f;
    piece->GetGameObject()->SetActive(false);
    button->ticketData.ticketMovingPointTemplate = piece->GetGameObject();
}

} // namespace

// Each anchor is optional: without a top bar there is no ticket button, without a Spin part there
// are no wheels, and a wheel root that is not found skips just that wheel. Call it once per
// layout, since every run adds a new set of objects.
void WheelScreens::Build(const Shell::LobbyLayout& layout)
{
    if (layout.topBar) BuildFreeTicket(layout.topBar);
    engine::Transform* spin = layout.parts[static_cast<std::size_t>(Shell::PartTypes::Spin)];
    if (!spin) return;
    // The name must be put together exactly as the shell does it when it creates the root:
    // "Wheel_" and the wheel's name, so "ads" gives "Wheel_ads". A mismatch leaves that wheel out
    // silently.
    if (engine::Transform* ads = spin->Find(std::string("Wheel_") + std::string(Shell::MainViewSpinPart::AdsWheel)))
        BuildWheel<FreeRouletteWheel>(ads, false);
    if (engine::Transform* premium = spin->Find(std::string("Wheel_") + std::string(Shell::MainViewSpinPart::PremiumWheel)))
        BuildWheel<PremiumRouletteWheel>(premium, true);
}

} // namespace Lobby::Screens
