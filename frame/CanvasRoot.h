#pragma once
// The scene's root canvas: fits a chosen UI rectangle into the device's safe area and converts
// positions between the world, the screen and the canvas.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"

#include <glm/glm.hpp>

#include <vector>

class CanvasRoot : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        engine::Ref<engine::RectTransform> safeAreaTransform;
    };
    Data data;

    engine::Camera* GameCamera() const { return engine::Camera::Main(); }
    engine::Camera* CanvasCamera() const;
    engine::RectTransform* GetRectTransform() const { return run_.rectTransform.Get(); }
    engine::Canvas* CanvasComponent() const { return run_.canvas.Get(); }

    // Anchors the safe-area rectangle to the screen's safe area over the canvas's pixel rectangle.
    void ApplySafeArea();
    // A position in canvas units relative to the canvas centre.
    glm::vec2 WorldToScreenPosition(const glm::vec3& worldPosition, const engine::Camera* usingCamera) const;
    glm::vec2 WorldToUIScreenPosition(const glm::vec3& worldPosition) const
    {
        return WorldToScreenPosition(worldPosition, CanvasCamera());
    }
    glm::vec2 WorldToGameScreenPosition(const glm::vec3& worldPosition) const
    {
        return WorldToScreenPosition(worldPosition, GameCamera());
    }
    glm::vec2 ScreenPointToLocalPointInRectangle(const glm::vec2& screenPoint, const engine::RectTransform* rect) const;

    // Only phones and tablets have notches; other platforms keep the safe area they start with.
    static bool IsMobilePlatform();

    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<engine::RectTransform> rectTransform{};
        engine::Ref<engine::Canvas> canvas{};
        glm::vec2 lastSafeArea{0.f};
        // The platform does not change while running: read once, not compared every frame.
        bool mobile{false};
    };
    engine::Fresh<Run> run_;
};

// A second safe-area service that only collects rectangles; its fitting is off in this build.
class IPhoneXUIFixer : public engine::Component, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider, public MinigameCommons::IDependencyStartable {
public:
    float matchWithHeightRatio = 0.68f;
    bool useEngineLifecycleToStart = false;
    std::vector<engine::Ref<engine::RectTransform>> fullScreenTransformsToOffset;
    bool isDirty = false;

    void AddTransform(engine::RectTransform* rect) { fullScreenTransformsToOffset.emplace_back(rect); }
    void StartOrientationTracking() {}

    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void DependancyStart() override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }
};
