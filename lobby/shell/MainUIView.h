#pragma once
// The lobby's main screen: five full-screen parts side by side (Shop, Spin, Game, Leaders,
// Social), one of them current at a time. The current part is published; the others are parked
// far off screen, inactive. Sliding between parts belongs to MainUIViewPartsSwitcher.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

class UIManager;
namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace Ftue {
class DialogFtueEvent;
}

namespace Lobby::Shell {

// The numeric order is the parts' left-to-right order on screen; Count is no part.
enum class PartTypes : std::int32_t { Shop = 0, Spin = 1, Game = 2, Leaders = 3, Social = 4, Count = 5 };

// The enumeration's name in lower case ("shop" .. "social", "count"); empty for other values.
std::string_view PartTypeName(PartTypes type);
// The part's open event: its lower-case name + "_open".
std::string_view PartOpenEventName(PartTypes type);

class MainUIView;

class MainUIViewPart : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // Not `data`: the parts derived from this one keep their own data beside it.
    struct PartData {
        PartTypes partType = PartTypes::Count;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    PartData partData;

    MainUIViewPart() = default;
    // The editor data only; the main view and the services come with the copy's container.
    MainUIViewPart(const MainUIViewPart& other) = default;

    PartTypes PartType() const { return partData.partType; }

    virtual void SetMainView(MainUIView* mainView) { run_.mainUiView = mainView; }
    // The part stopped being current.
    virtual void OnHided() {}
    // The part was parked.
    virtual void OnDisabled();
    // The part became current, or a drag pulls it into view.
    virtual void OnAppeared();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    MainUIView* MainView() const { return run_.mainUiView; }
    Audio::SoundManager* Sound() const { return run_.soundManager; }

private:
    struct Run {
        MainUIView* mainUiView = nullptr;
        Audio::SoundManager* soundManager = nullptr;
        std::vector<engine::Ref<Ftue::DialogFtueEvent>> dialogFtueEvents;
    };
    engine::Fresh<Run> run_;
};

class MainUIView : public ExtendedComponent,
                   public MinigameCommons::IDependency,
                   public MinigameCommons::ITypeProvider {
public:
    static constexpr bool CopyStartsFresh = true;
    // Parked parts sit this many widths off the main view, on both axes.
    static constexpr float DisabledOffsetInWidths = 40.f;

    rx::ReadOnlyReactiveProperty<MainUIViewPart*> CurrentPart() const { return _currentPart; }
    MainUIViewPart* GetUIPart(PartTypes partType) const;
    MainUIViewPart* GetActivePart() const { return _currentPart.Value(); }
    const std::vector<engine::Ref<MainUIViewPart>>& Parts() const { return _uiParts; }
    const glm::vec3& DisabledPosition() const { return _disabledPosition; }

    // Once per lobby scene, by the tab bar, after the view has its services.
    void SetInitialPart(PartTypes partType, std::string_view openType);
    // Makes a part current at once and sends its open event (also when it was current already).
    void SetActivePart(PartTypes partType, std::string_view openType);
    // Parks a part and deactivates it.
    void SetDisabledPart(PartTypes partType);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

private:
    void Park(MainUIViewPart* part);

    std::vector<engine::Ref<MainUIViewPart>> _uiParts;
    rx::ReactiveProperty<MainUIViewPart*> _currentPart{nullptr};
    glm::vec3 _disabledPosition{0.f};
    UIManager* _uiManager = nullptr;
    Analytics::AnalyticsAggregator* _analyticsAdapter = nullptr;
};

// The placeholder of a part whose content is not available yet: a one-button message box.
class MainViewButton : public engine::Component {
public:
    void OnClick();
};

} // namespace Lobby::Shell
