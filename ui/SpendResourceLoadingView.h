#pragma once
// The loading view of a minigame launch: the spent ticket flies from its balance counter to a
// landing spot, spins, breaks with particles and a spend label, and only then lets the loader
// load the minigame; the background fades out once the minigame scene is ready. Everything runs
// on unscaled time (the clips included), so a launch from a minigame scene whose time scale is
// 0 still ends.

#include "engine/core/Fresh.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Routine.h"
#include "ui/LoadingView.h"

#include <string>
#include <vector>


namespace MinigameCommons {

class SpendResourceLoadingView : public LoadingView {
public:
    // One presentation per resource name.
    struct ResourceConfig {
        std::string ResourceName;
        engine::Ref<engine::GameObject> Root;
        engine::Ref<engine::GameObject> ResourceRoot;
        float FlyingDuration = 0.5f;
        engine::Ref<engine::GameObject> MoveInRoot;
        engine::Ref<engine::RectTransform> MoveInTarget;
        // Uniform scale of the flying resource by flight fraction 0..1.
        engine::AnimationCurve ScaleOverLifeTime;
        // Begin state hidden, end state shown.
        engine::Ref<MBTweenAnimation> BackShowAnimation;
        engine::Ref<engine::Animation> SpinAnimation;
        engine::Ref<engine::Animation> BreakAnimation;
        engine::Ref<engine::GameObject> BreakParticlesRoot;
        // Begin state hidden, end state shown.
        engine::Ref<MBTweenAnimation> SpendLabelAnimation;

        void Hide() const;
    };

    // Beside the base's references in LoadingView::data.
    struct Data {
        engine::Ref<engine::GameObject> _view;
        engine::Ref<engine::GameObject> _loadingLabelRoot;
        std::vector<ResourceConfig> _resourceConfigs;
    };
    Data data;

    SpendResourceLoadingView() { LoadingView::data._viewType = LoadingViewTypes::ResourceSpend; }
    // The editor data; a copy starts idle.
    SpendResourceLoadingView(const SpendResourceLoadingView& other) = default;

    void SetVisibleImmediate(bool isVisible) override;
    void OnInit() override;
    // A request without a flight, or whose resource has no presentation, shows and ends at once.
    void OnShow() override;
    void OnHide() override;
    void OnHideComplete() override;
    void Dispose() override;

    const ResourceConfig* CurrentResourceConfig() const { return run_.current; }
    const glm::vec3& StartPosition() const { return run_.startPos; }
    const glm::vec3& TargetPosition() const { return run_.targetPos; }

private:
    engine::Routine ShowChain(const ResourceConfig* config);
    engine::Routine Hiding(const ResourceConfig* config);
    void FlightStep(const ResourceConfig& config, float fraction);
    void StopRoutines();

    struct Run {
        const ResourceConfig* current = nullptr;
        glm::vec3 startPos{0.f};
        glm::vec3 targetPos{0.f};
        engine::RoutineHandle showAnimation;
        engine::RoutineHandle hidingRoutine;
    };
    engine::Fresh<Run> run_;
};

} // namespace MinigameCommons
