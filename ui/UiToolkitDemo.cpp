#include "engine/core/Fresh.h"
#include "ui/UiToolkitDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MeshUI.h"
#include "frame/ScrollList.h"
#include "ui/MovingPointKinds.h"

#include <memory>
#include <string>

namespace {

using engine::GameObject;

// Gives the receptacle base its number through GetProperty. The count starts at 120, so the first
// launch brings it to 150 and the second to 180.
class DemoCounter : public IntMovingPointsReceptacle {
public:
    static constexpr bool CopyStartsFresh = true;
    rx::ReactiveProperty<int> value{120};

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override { return value; }
};

class DemoRow : public engine::Component, public IScrollListItem<int> {
public:
    struct Data {
        engine::Ref<engine::Text> label;
    };
    Data data;
    DemoRow() = default;
    DemoRow(const DemoRow& other) = default;
    void SetData(int value) override
    {
        run_.value = value;
        if (engine::Text* l = data.label.Get()) l->SetText("Row " + std::to_string(value + 1));
    }
    int GetData() override { return run_.value; }

private:
    struct Run {
        int value = 0;
    };
    engine::Fresh<Run> run_;
};

// Builds the demo's scene on its first frame and launches a reward every few seconds.
class UiDemoDirector : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    void Start() override
    {
        run_.container = GetGameObject()->AddComponent<MinigameCommons::DependancyContainer>();
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        run_.canvas = canvas->GetTransform();
        engine::UiFactory::CreatePanel(run_.canvas, "Background", engine::Color(0.12f, 0.14f, 0.22f, 1.f));
        BuildCounter();
        BuildList();
        BuildMeshes();
        Launch();
        StartCoroutine(Relaunch());
    }

private:
    void BuildCounter()
    {
        engine::Image* badge = engine::UiFactory::CreateImage(run_.canvas, "SpinCounter", {300.f, 110.f},
                                                              engine::Color(0.95f, 0.7f, 0.2f, 1.f));
        auto* rect = static_cast<engine::RectTransform*>(badge->GetTransform());
        rect->SetAnchoredPosition({-300.f, 800.f});
        engine::Text* label = engine::UiFactory::CreateText(rect, "Count", "", 56, {280.f, 100.f});
        label->SetColor(engine::Color(0.1f, 0.1f, 0.1f, 1.f));
        run_.counter = badge->GetGameObject()->AddComponent<DemoCounter>();
        run_.counter->data._countLabel = label;
        run_.container->Appropriate(badge->GetGameObject());
    }

    void Launch()
    {
        auto* rect = engine::UiFactory::CreateRect(run_.canvas, "RouletteItem", {140.f, 140.f});
        rect->SetAnchoredPosition({-250.f, -500.f});
        auto* point = rect->GetGameObject()->AddComponent<RouletteItemMovingPoint>();
        point->data._piecesSpawnPeriod = 0.12f;
        point->data._moveTime = 0.9f;
        engine::Image* spawn = engine::UiFactory::CreateImage(rect, "SpinSpawn", {140.f, 140.f},
                                                              engine::Color(0.3f, 0.3f, 0.5f, 0.6f));
        engine::Image* visual = engine::UiFactory::CreateImage(spawn->GetTransform(), "SpinVisual", {70.f, 70.f},
                                                               engine::Color(1.f, 0.85f, 0.2f, 1.f));
        auto* piece = visual->GetGameObject()->AddComponent<MovingPointPiece>();
        auto* handle1 = engine::UiFactory::CreateRect(run_.canvas, "Handle1", {1.f, 1.f});
        handle1->SetAnchoredPosition({300.f, -300.f});
        auto* handle2 = engine::UiFactory::CreateRect(run_.canvas, "Handle2", {1.f, 1.f});
        handle2->SetAnchoredPosition({200.f, 600.f});
        piece->data._bezierHandlePoints = {handle1, handle2};
        piece->data._scaleOverLifeTime = engine::AnimationCurve({{0.f, 1.f}, {0.5f, 1.4f}, {1.f, 0.6f}});
        point->data._configs.push_back({"spin",
                                        static_cast<engine::RectTransform*>(visual->GetTransform()),
                                        static_cast<engine::RectTransform*>(spawn->GetTransform()),
                                        {},
                                        {}});
        run_.container->Appropriate(rect->GetGameObject());
        point->Configure("spin", "spin", 30, 30);
        run_.counter->value.SetValue(run_.counter->value.Value() + 30);
        run_.counter->Submit(point);
    }

    engine::Routine Relaunch()
    {
        for (;;) {
            // This wait is what hands control back to the engine; without it the endless loop
            // would never return.
            co_await engine::WaitForSeconds(4.f);
            Launch();
        }
    }

    void BuildList()
    {
        engine::ScrollRect* scroll = engine::UiFactory::CreateScrollView(run_.canvas, "List", {480.f, 1100.f});
        static_cast<engine::RectTransform*>(scroll->GetTransform())->SetAnchoredPosition({260.f, -100.f});
        auto* controller = scroll->GetGameObject()->AddComponent<ScrollListController>();
        engine::Image* row = engine::UiFactory::CreateImage(run_.canvas, "RowTemplate", {460.f, 64.f},
                                                            engine::Color(0.25f, 0.45f, 0.75f, 1.f));
        GameObject* rowGo = row->GetGameObject();
        rowGo->AddComponent<ScrollListItem>();
        engine::Text* label = engine::UiFactory::CreateText(row->GetTransform(), "Label", "", 40, {420.f, 60.f});
        label->SetColor(engine::Color::White());
        rowGo->AddComponent<DemoRow>()->data.label = label;
        auto* occlusion = rowGo->AddComponent<ScrollListItemOcclusion>();
        occlusion->data.viewRoot = label->GetGameObject();
        controller->data.template_ = rowGo;
        run_.container->Appropriate(scroll->GetGameObject());
        for (int i = 0; i < 200; ++i) controller->AddItem(i);
        scroll->SetVerticalNormalizedPosition(0.7f);
    }

    void BuildMeshes()
    {
        run_.shape = std::make_unique<engine::Mesh>("Tab");
        run_.shape->vertices = {{-1.f, -1.f, 0.f}, {1.f, -1.f, 0.f}, {1.f, 1.f, 0.f}, {-1.f, 1.f, 0.f}};
        run_.shape->triangles = {0, 1, 2, 0, 2, 3};
        run_.shape->colors32 = {engine::Color32(80, 200, 120), engine::Color32(40, 120, 220),
                                engine::Color32(240, 240, 90), engine::Color32(220, 80, 80)};
        run_.shape->RecalculateBounds();
        auto* tabRect = engine::UiFactory::CreateRect(run_.canvas, "SlantedTab", {420.f, 120.f});
        tabRect->SetAnchoredPosition({-260.f, 500.f});
        auto* tab = tabRect->GetGameObject()->AddComponent<MeshUI>();
        tab->data._leftAngle = 60.f;
        tab->data._rightAngle = 120.f;
        tab->ChangeMesh(run_.shape.get());
        auto* fitRect = engine::UiFactory::CreateRect(run_.canvas, "MeshImage", {220.f, 220.f});
        fitRect->SetAnchoredPosition({-260.f, 150.f});
        auto* fitted = fitRect->GetGameObject()->AddComponent<UI::UILibrary::MeshUiImage>();
        fitted->data._mesh = engine::Mesh::GetPrimitive(engine::PrimitiveType::Sphere);
        fitted->data._preserveAspectRation = true;
        fitted->SetColor(engine::Color(0.9f, 0.5f, 0.9f, 1.f));
    }

    struct Run {
        engine::Ref<MinigameCommons::DependancyContainer> container;
        engine::Transform* canvas = nullptr;
        DemoCounter* counter = nullptr;
        std::unique_ptr<engine::Mesh> shape;
    };
    engine::Fresh<Run> run_;
};

} // namespace

// Only registers the builder; the director is created when the lambda runs.
void RegisterUiToolkitDemoScenes()
{
    engine::SceneManager::RegisterScene("UiDemo", [](engine::Scene&) {
        engine::GameObject::Create("UiDemo")->AddComponent<UiDemoDirector>();
    });
}
