#include "minigames/targethit/TargetHitExtras.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetHitRun.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace TargetHit {

namespace {

// Sets how far the two eases swing past their ends. Both still give 0 at t = 0 and 1 at t = 1;
// halfway, BackIn gives about -0.088 and BackOut about 1.088.
constexpr float Overshoot = 1.70158f;
float BackIn(float t) { return t * t * ((Overshoot + 1.f) * t - Overshoot); }
float BackOut(float t)
{
    const float u = t - 1.f;
    return u * u * ((Overshoot + 1.f) * u + Overshoot) + 1.f;
}

} // namespace

// ---- score-target timer

void RechargableTimerController::Start()
{
    if (data.scoreBar) data.scoreBar->SetValue(1.f);
    run_.curTime = data.levelTime;
    run_.curTarget = data.targetScore;
    ShowTarget();
    run_.listener =
        GameController::Shared().OnScored.Add([self = engine::Ref<RechargableTimerController>(this)](int score) {
            if (self) self->OnScored(score);
        });
}

void RechargableTimerController::OnDestroy()
{
    if (run_.listener) GameController::Shared().OnScored.Remove(run_.listener);
    run_.listener = 0;
}

void RechargableTimerController::ShowTarget()
{
    if (data.targetText) data.targetText->SetText(std::to_string(run_.curTarget));
}

void RechargableTimerController::Update()
{
    const float dt = engine::Time::DeltaTime();
    run_.curTime = std::max(0.f, run_.curTime - dt);
    if (run_.curTime < data.alertThreshold && !run_.alertTriggered) {
        run_.alertTriggered = true;
        if (data.barImage) data.barImage->SetColor(data.alertColor);
    }
    if (run_.alertTriggered && data.scaleAnimation) {
        run_.pulse += dt;
        data.scaleAnimation->SetLocalScale(glm::vec3(1.f + 0.1f * std::abs(std::sin(run_.pulse * 6.f))));
    }
    ThrowController* throws = ThrowController::instance.Get();
    if (run_.curTime < 0.001f && run_.curTarget > 0 && (!throws || throws->IsAllTriggered()) &&
        !data.firstSceneName.empty()) {
        const std::string scene = data.firstSceneName;
        data.firstSceneName.clear();
        engine::SceneManager::LoadScene(scene);
    }
}

void RechargableTimerController::OnScored(int score)
{
    run_.curTarget -= score;
    if (run_.curTarget <= 0) {
        run_.curTime = data.levelTime;
        run_.curTarget = data.targetScore;
        if (ThrowController* throws = ThrowController::instance.Get()) throws->DestroyAllThrowed(true, 0.f);
        if (data.barImage) data.barImage->SetColor(data.normalColor);
        run_.alertTriggered = false;
        run_.pulse = 0.f;
        if (data.scaleAnimation) data.scaleAnimation->SetLocalScale(glm::vec3(1.f));
    }
    run_.curTime = std::min(data.levelTime, run_.curTime);
    if (data.scoreBar && data.levelTime > 0.f) data.scoreBar->SetValue(run_.curTime / data.levelTime);
    ShowTarget();
}

// ---- random target spawner

void TargetsGenerator::Start()
{
    instance = this;
    SpawnTarget();
    run_.listener = GameController::Shared().OnScored.Add([](int) {});
}

void TargetsGenerator::OnDestroy()
{
    if (run_.listener) GameController::Shared().OnScored.Remove(run_.listener);
    if (instance.Get() == this) instance = nullptr;
}

void TargetsGenerator::SpawnTarget()
{
    if (run_.lastTarget) engine::Object::Destroy(run_.lastTarget.Get());
    const glm::vec3 at{engine::Random::Range(data.targetMinPos.x, data.targetMaxPos.x),
                       engine::Random::Range(data.targetMinPos.y, data.targetMaxPos.y),
                       engine::Random::Range(data.targetMinPos.z, data.targetMaxPos.z)};
    engine::GameObject* target =
        engine::Object::Instantiate(data.targetPrefab.Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (target) {
        target->SetActive(true);
        target->GetTransform()->SetLocalScale(
            glm::vec3(engine::Random::Range(data.targetScales.x, data.targetScales.y)));
    }
    run_.lastTarget = target;
}

// Calls are not merged: two calls start two waits, and each one replaces the target when it ends.
void TargetsGenerator::SpawnTargetDelayed() { StartCoroutine(SpawnAfter(2.f)); }

engine::Routine TargetsGenerator::SpawnAfter(float seconds)
{
    co_await engine::WaitForSeconds(seconds);
    SpawnTarget();
}

// ---- swipe line

void ThrowLineRenderer::Start()
{
    auto self = engine::Ref<ThrowLineRenderer>(this);
    engine::TouchGestures::OnTouchStart()
        .Subscribe([self](const engine::GestureTouch& t) {
            if (self) self->TouchStart(t.position);
        })
        .AddTo(run_.subscriptions);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self](const engine::GestureTouch& t) {
            if (self) self->TouchHeld(t.position);
        })
        .AddTo(run_.subscriptions);
    engine::TouchGestures::OnTouchUp()
        .Subscribe([self](const engine::GestureTouch&) {
            if (self) self->TouchUp();
        })
        .AddTo(run_.subscriptions);
}

glm::vec3 ThrowLineRenderer::Project(glm::vec2 screen) const
{
    engine::Camera* camera = data.lineRenderCamera.Get();
    return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 1.f}) : glm::vec3(screen, 1.f);
}

void ThrowLineRenderer::TouchStart(glm::vec2 screen)
{
    run_.startPos = screen;
    run_.visible = true;
    run_.points = {Project(screen), Project(screen)};
    run_.color = data.minColor;
    Draw();
}

void ThrowLineRenderer::TouchHeld(glm::vec2 screen)
{
    run_.points[1] = Project(screen);
    const glm::vec2 t =
        ThrowController::instance ? ThrowController::instance->data.throwForceColorThresholds : glm::vec2(0.f);
    const float m = glm::distance(screen, run_.startPos);
    const float f = t.y > t.x ? std::clamp((m - t.x) / (t.y - t.x), 0.f, 1.f) : (m >= t.y ? 1.f : 0.f);
    run_.color = engine::Color::Lerp(data.minColor, data.maxColor, f);
    Draw();
}

void ThrowLineRenderer::TouchUp()
{
    run_.visible = false;
    Draw();
}

void ThrowLineRenderer::Draw()
{
    engine::LineRenderer* line = data.lineRenderer.Get();
    if (!line) return;
    line->SetEnabled(run_.visible);
    if (!run_.visible) return;
    line->SetPositions(run_.points);
    line->SetColors(run_.color.ToVec4(), run_.color.ToVec4());
}

// ---- arc drawer

void ProjectileArcRenderer::Awake()
{
    data.gravity = std::abs(engine::Physics::Gravity().y);
}

void ProjectileArcRenderer::UpdateParams(const glm::vec3& pos, float newVelocity, float newAngle, glm::vec2 newDir,
                                         int newResolution)
{
    run_.startPos = pos;
    run_.velocity = newVelocity;
    run_.angle = newAngle;
    run_.dir = {newDir.x, 0.f, newDir.y};
    run_.resolution = std::max(1, newResolution);
    run_.points.clear();
    const float theta = run_.angle * 3.14159265f / 180.f;
    const float v2 = run_.velocity * run_.velocity;
    if (!(data.gravity > 0.f) || !(v2 > 0.f)) return;
    const float range = v2 * std::sin(2.f * theta) / data.gravity;
    // The signed turn from the forward axis to the direction, about the up axis.
    const glm::vec3 flat = glm::length(run_.dir) > 0.f ? glm::normalize(run_.dir) : glm::vec3(0.f, 0.f, 1.f);
    float turn = std::acos(std::clamp(flat.z, -1.f, 1.f));
    if (flat.x < 0.f) turn = -turn;
    const glm::quat about = glm::angleAxis(turn, glm::vec3(0.f, 1.f, 0.f));
    const float cosT = std::cos(theta);
    for (int i = 0; i <= run_.resolution; ++i) {
        const float d = float(i) / float(run_.resolution) * range;
        const float y = d * std::tan(theta) - data.gravity * d * d / (2.f * v2 * cosT * cosT);
        run_.points.push_back(run_.startPos + glm::vec3(0.f, y, 0.f) + about * glm::vec3(0.f, 0.f, d));
    }
}

// ---- weapons gallery

void UnlockableWeaponsGalleryController::Start()
{
    auto self = engine::Ref<UnlockableWeaponsGalleryController>(this);
    engine::TouchGestures::OnSwipe()
        .Subscribe([self](const engine::SwipeGesture& swipe) {
            if (self) self->OnSwipe(swipe.direction);
        })
        .AddTo(run_.subscriptions);
}

void UnlockableWeaponsGalleryController::Add(engine::Transform* node, glm::vec3 to, bool scale, float delay, bool backOut,
                                             bool allowMoveAtEnd)
{
    if (!node) return;
    run_.motions.push_back(
        {node, scale ? node->LocalScale() : node->LocalPosition(), to, delay, 0.f, scale, backOut, allowMoveAtEnd});
}

void UnlockableWeaponsGalleryController::OnShowGallery()
{
    if (run_.curSection < int(data.uiSections.size()))
        Add(data.uiSections[std::size_t(run_.curSection)].Get(), glm::vec3(SelectedScale), true, 0.f, true);
    for (std::size_t i = 0; i < data.infoSections.size(); ++i)
        if (data.infoSections[i]) data.infoSections[i]->SetActive(int(i) == run_.curSection);
    run_.canMove = true;
}

void UnlockableWeaponsGalleryController::OnSwipe(engine::SwipeDirection direction)
{
    using engine::SwipeDirection;
    if (!run_.canMove) return;
    int step = 0;
    if (direction == SwipeDirection::Left || direction == SwipeDirection::UpLeft || direction == SwipeDirection::DownLeft) step = 1;
    if (direction == SwipeDirection::Right || direction == SwipeDirection::UpRight || direction == SwipeDirection::DownRight)
        step = -1;
    const int next = run_.curSection + step;
    if (step == 0 || next < 0 || next >= int(data.sections.size())) return;
    run_.canMove = false;
    const auto at = [](const auto& list, int i) { return i < int(list.size()) ? list[std::size_t(i)].Get() : nullptr; };
    if (engine::Transform* current = at(data.sections, run_.curSection)) {
        glm::vec3 to = current->LocalPosition();
        to.x = step > 0 ? -data.swipeOffset : data.swipeOffset;
        Add(current, to, false, 0.f, false);
    }
    Add(at(data.uiSections, run_.curSection), glm::vec3(1.f), true, 0.f, false);
    if (engine::GameObject* info = at(data.infoSections, run_.curSection)) info->SetActive(false);
    run_.curSection = next;
    Add(at(data.sections, run_.curSection), data.selectedSectionPos, false, NextDelay, true, true);
    Add(at(data.uiSections, run_.curSection), glm::vec3(SelectedScale), true, NextDelay, true);
}

void UnlockableWeaponsGalleryController::Update()
{
    if (run_.motions.empty()) return;
    const float dt = engine::Time::DeltaTime();
    for (std::size_t i = 0; i < run_.motions.size();) {
        Motion& m = run_.motions[i];
        engine::Transform* node = m.node.Get();
        if (m.delay > 0.f) {
            m.delay -= dt;
            if (m.delay <= 0.f && node) m.from = m.scale ? node->LocalScale() : node->LocalPosition();
            ++i;
            continue;
        }
        m.time += dt;
        const float t = std::min(1.f, m.time / SlideTime);
        const float e = m.backOut ? BackOut(t) : BackIn(t);
        const glm::vec3 value = m.from + (m.to - m.from) * e;
        if (node) {
            if (m.scale) node->SetLocalScale(value);
            else node->SetLocalPosition(value);
        }
        if (t >= 1.f) {
            if (m.allowMoveAtEnd) {
                run_.canMove = true;
                if (run_.curSection < int(data.infoSections.size()) && data.infoSections[std::size_t(run_.curSection)])
                    data.infoSections[std::size_t(run_.curSection)]->SetActive(true);
            }
            run_.motions.erase(run_.motions.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
}

} // namespace TargetHit
