#include "lobby/shell/MainUIView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "ui/FtueEvent.h"
#include "ui/UIManager.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <array>
#include <memory>

namespace Lobby::Shell {
namespace {

constexpr std::array<std::string_view, 6> PartNames = {"shop", "spin", "game", "leaders", "social", "count"};
constexpr std::array<std::string_view, 6> OpenEventNames = {"shop_open",    "spin_open",   "game_open",
                                                            "leaders_open", "social_open", "count_open"};

} // namespace

std::string_view PartTypeName(PartTypes type)
{
    // A negative value fails the range check too: as an unsigned index, -1 becomes a huge number
    // and gives the empty name.
    const auto i = static_cast<std::size_t>(type);
    return i < PartNames.size() ? PartNames[i] : std::string_view();
}

std::string_view PartOpenEventName(PartTypes type)
{
    const auto i = static_cast<std::size_t>(type);
    return i < OpenEventNames.size() ? OpenEventNames[i] : std::string_view("_open");
}

void MainUIViewPart::OnDisabled()
{
    if (engine::GameObject* go = GetGameObject()) go->SetActive(false);
}

void MainUIViewPart::OnAppeared()
{
    if (run_.mainUiView) {
        MainUIViewPart* active = run_.mainUiView->GetActivePart();
        if (active && active->PartType() == PartType())
            for (const auto& step : run_.dialogFtueEvents)
                if (Ftue::DialogFtueEvent* s = step.Get()) s->OnDisplayCheck();
    }
    if (engine::GameObject* go = GetGameObject(); go && !go->ActiveSelf()) go->SetActive(true);
}

void MainUIViewPart::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (container) run_.soundManager = container->GetService<Audio::SoundManager>();
    run_.dialogFtueEvents.clear();
    if (engine::GameObject* go = GetGameObject())
        for (Ftue::DialogFtueEvent* step : go->GetComponentsInChildren<Ftue::DialogFtueEvent>(true))
            run_.dialogFtueEvents.emplace_back(step);
}

MainUIViewPart* MainUIView::GetUIPart(PartTypes partType) const
{
    for (const auto& part : _uiParts)
        if (MainUIViewPart* p = part.Get(); p && p->PartType() == partType) return p;
    return nullptr;
}

void MainUIView::SetInitialPart(PartTypes partType, std::string_view openType)
{
    _uiParts.clear();
    if (engine::GameObject* go = GetGameObject())
        for (MainUIViewPart* part : go->GetComponentsInChildren<MainUIViewPart>(true)) _uiParts.emplace_back(part);

    // At position 0 and width 1000 the parking place is (40000, 40000); without a rect it is the
    // origin.
    engine::RectTransform* rect = RectTransform();
    const glm::vec2 position = rect ? rect->AnchoredPosition() : glm::vec2(0.f);
    const float width = rect ? rect->GetRect().width : 0.f;
    // The width on both axes: far outside the screen diagonally, whatever its shape.
    _disabledPosition = {position.x + DisabledOffsetInWidths * width, position.y + DisabledOffsetInWidths * width, 0.f};

    // The list and the parking place must be ready by now, as SetActivePart and Park read them. If
    // no part has the wanted type, each one is parked and none is made current.
    for (const auto& ref : _uiParts) {
        MainUIViewPart* part = ref.Get();
        if (!part) continue;
        part->SetMainView(this);
        if (part->PartType() == partType)
            SetActivePart(partType, openType);
        else
            Park(part);
    }
}

void MainUIView::SetActivePart(PartTypes partType, std::string_view openType)
{
    // A type without a part makes null current, and the event still goes out under the requested
    // type's name. For the part that is already current, OnHided and OnAppeared both run on it.
    MainUIViewPart* part = GetUIPart(partType);
    if (MainUIViewPart* current = _currentPart.Value()) current->OnHided();
    _currentPart.SetValue(part);
    if (part) part->OnAppeared();
    if (_analyticsAdapter)
        _analyticsAdapter->GetEvent(PartOpenEventName(partType)).AddParam("open_type", openType).Send();
}

void MainUIView::SetDisabledPart(PartTypes partType) { Park(GetUIPart(partType)); }

// Does not touch the current part: one parked while current is still returned by GetActivePart.
void MainUIView::Park(MainUIViewPart* part)
{
    if (!part) return;
    if (auto* rect = part->RectTransform()) rect->SetAnchoredPosition3D(_disabledPosition);
    part->OnDisabled();
}

void MainUIView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (!container) return;
    _uiManager = container->GetService<UIManager>();
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
}

void MainViewButton::OnClick()
{
    auto message = std::make_shared<MessageEvent>();
    message->text = TextProvider::Translate("Social_ComingSoon");
    message->buttonLabels = {TextProvider::Translate("Button_OK")};
    MainEventHandler::AddToEventStream(std::move(message));
}

} // namespace Lobby::Shell
