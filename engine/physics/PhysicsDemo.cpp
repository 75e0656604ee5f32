/*
 * Builds a scene in code: camera, light, a ring of blocks under one kinematic body, two static
 * walls, a trigger box and a spawner. Three components then act in the fixed steps: one turns the
 * ring, one creates balls above the trigger up to a limit, and one counts entries into the
 * trigger. They share no state and meet only through the simulation, where contact with the
 * turning blocks carries the balls round.
 */
#include "engine/physics/PhysicsDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr int kSegments = 20;
constexpr float kDrumRadius = 4.f;
constexpr float kDrumDepth = 2.4f;
constexpr float kBallRadius = 0.35f;

// Parents first and sets the local pose after, so position and scale are read in the parent's
// frame. A hidden block gets no mesh renderer but still has its collider, so it stops balls.
GameObject* Block(const std::string& name, const Color& color, Transform* parent, const glm::vec3& position,
                  const glm::vec3& scale, bool visible = true)
{
    GameObject* go = visible ? CreatePrimitive(PrimitiveType::Cube, name) : GameObject::Create(name);
    if (parent) go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalScale(scale);
    if (visible) go->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(color);
    go->AddComponent<BoxCollider>();
    return go;
}

void BuildScene(Scene&)
{
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // Far enough back that the drum fits a portrait screen as well.
    cameraObject->GetTransform()->SetPosition({0.f, 0.f, -21.f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(Color(0.08f, 0.09f, 0.12f, 1.f));
    camera->SetFieldOfView(50.f);
    GameObject* light = GameObject::Create("Light");
    light->GetTransform()->SetEulerAngles({40.f, -30.f, 0.f});
    light->AddComponent<Light>();

    // The drum: a ring of blocks on one kinematic body, spun about z.
    GameObject* drum = GameObject::Create("Drum");
    drum->AddComponent<Rigidbody>()->SetIsKinematic(true);
    drum->AddComponent<PhysicsDemoDrum>();
    // A stave spans its 18 degree share at the inner radius: 2 * 4 * tan(9 degrees) is about
    // 1.267, and the extra 0.05 makes neighbours overlap so that no gap opens.
    const float segment = 2.f * kDrumRadius * std::tan(glm::pi<float>() / kSegments) + 0.05f;
    for (int i = 0; i < kSegments; ++i) {
        const float angle = 2.f * glm::pi<float>() * float(i) / kSegments;
        const Color color = i % 2 ? Color(0.85f, 0.55f, 0.2f, 1.f) : Color(0.7f, 0.4f, 0.15f, 1.f);
        // Centres lie at 4.2, half the 0.4 thickness beyond the drum radius, which puts the inner
        // faces at 4. Stave 5 has angle 90 degrees: it sits at (4.2, 0, 0), turned by -90.
        GameObject* block = Block("Stave" + std::to_string(i), color, drum->GetTransform(),
                                  {std::sin(angle) * (kDrumRadius + 0.2f), std::cos(angle) * (kDrumRadius + 0.2f), 0.f},
                                  {segment, 0.4f, kDrumDepth + 0.4f});
        block->GetTransform()->SetLocalEulerAngles({0.f, 0.f, -glm::degrees(angle)});
    }
    // Walls in front of and behind the balls; the front one is not drawn so the camera sees in.
    Block("BackWall", Color(0.2f, 0.22f, 0.28f, 1.f), nullptr, {0.f, 0.f, kDrumDepth * 0.5f + 0.1f},
          {2.f * kDrumRadius + 1.f, 2.f * kDrumRadius + 1.f, 0.2f});
    Block("FrontWall", Color::White(), nullptr, {0.f, 0.f, -kDrumDepth * 0.5f - 0.1f},
          {2.f * kDrumRadius + 1.f, 2.f * kDrumRadius + 1.f, 0.2f}, false);

    GameObject* gate = GameObject::Create("Gate");
    gate->GetTransform()->SetPosition({0.f, 1.6f, 0.f});
    auto* gateBox = gate->AddComponent<BoxCollider>();
    gateBox->SetSize({3.4f, 0.4f, kDrumDepth});
    gateBox->SetIsTrigger(true);
    gate->AddComponent<PhysicsDemoGate>();

    GameObject* spawner = GameObject::Create("Spawner");
    spawner->GetTransform()->SetPosition({0.f, 2.9f, 0.f});
    spawner->AddComponent<PhysicsDemoSpawner>();
}

} // namespace

void RegisterPhysicsDemoScene()
{
    SceneManager::RegisterScene(std::string(kPhysicsDemoScene), BuildScene);
}

void PhysicsDemoDrum::FixedUpdate()
{
    // The sum is kept here and written whole, so a rotation set elsewhere is overwritten at the
    // next step.
    _angle += degreesPerSecond * Time::DeltaTime();
    GetTransform()->SetEulerAngles({0.f, 0.f, _angle});
}

void PhysicsDemoSpawner::FixedUpdate()
{
    // Steps count only while balls are still due. The first ball comes on the first step (0 %
    // interval is 0), the 36th, with the defaults, on step 281. interval is a divisor and must not
    // be 0.
    if (_spawned >= maxBalls || _steps++ % interval != 0) return;
    const glm::vec3 at = GetTransform()->Position() +
                         glm::vec3(Random::Range(-1.4f, 1.4f), 0.f, Random::Range(-0.7f, 0.7f));
    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere, "Ball" + std::to_string(_spawned));
    ball->GetTransform()->SetPosition(at);
    ball->GetTransform()->SetLocalScale(glm::vec3(2.f * kBallRadius));
    ball->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(
        Color(0.3f + 0.7f * Random::Value(), 0.3f + 0.7f * Random::Value(), 0.3f + 0.7f * Random::Value(), 1.f));
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetVelocity({Random::Range(-1.f, 1.f), 0.f, 0.f});
    ++_spawned;
}

// Counts entries, not distinct balls: one that leaves the box and returns counts again.
void PhysicsDemoGate::OnTriggerEnter(Collider*)
{
    ++_entered;
}

} // namespace engine
