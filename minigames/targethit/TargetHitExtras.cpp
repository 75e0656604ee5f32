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
    if (scoreBar) scoreBar->SetValue(1.f);
    curTime = levelTime;
    curTarget = targetScore;
    ShowTarget();
    _listener = GameController::Run().OnScored.Add([self = engine::Ref<RechargableTimerController>(this)](int score) {
        if (self) self->OnScored(score);
    });
}

void RechargableTimerController::OnDestroy()
{
    if (_listener) GameController::Run().OnScored.Remove(_listener);
    _listener = 0;
}

void RechargableTimerController::ShowTarget()
{
    if (targetText) targetText->SetText(std::to_string(curTarget));
}

void RechargableTimerController::Update()
{
    const float dt = engine::Time::DeltaTime();
    curTime = std::max(0.f, curTime - dt);
    if (curTime < alertThreshold && !alertTriggered) {
        alertTriggered = true;
        if (barImage) barImage->SetColor(alertColor);
    }
    if (alertTriggered && scaleAnimation) {
        _pulse += dt;
        scaleAnimation->SetLocalScale(glm::vec3(1.f + 0.1f * std::abs(std::sin(_pulse * 6.f))));
    }
    ThrowController* throws = ThrowController::instance.Get();
    if (curTime < 0.001f && curTarget > 0 && (!throws || throws->IsAllTriggered()) && !firstSceneName.empty()) {
        const std::string scene = firstSceneName;
        firstSceneName.clear();
        engine::SceneManager::LoadScene(scene);
    }
}

void RechargableTimerController::OnScored(int score)
{
    curTarget -= score;
    if (curTarget <= 0) {
        curTime = levelTime;
        curTarget = targetScore;
        if (ThrowController* throws = ThrowController::instance.Get()) throws->DestroyAllThrowed(true, 0.f);
        if (barImage) barImage->SetColor(normalColor);
        alertTriggered = false;
        _pulse = 0.f;
        if (scaleAnimation) scaleAnimation->SetLocalScale(glm::vec3(1.f));
    }
    curTime = std::min(levelTime, curTime);
    if (scoreBar && levelTime > 0.f) scoreBar->SetValue(curTime / levelTime);
    ShowTarget();
}

// ---- random target spawner

void TargetsGenerator::Start()
{
    instance = this;
    SpawnTarget();
    _listener = GameController::Run().OnScored.Add([](int) {});
}

void TargetsGenerator::OnDestroy()
{
    if (_listener) GameController::Run().OnScored.Remove(_listener);
    if (instance.Get() == this) instance = nullptr;
}

void TargetsGenerator::SpawnTarget()
{
    if (lastTarget) engine::Object::Destroy(lastTarget.Get());
    const glm::vec3 at{engine::Random::Range(targetMinPos.x, targetMaxPos.x), engine::Random::Range(targetMinPos.y, targetMaxPos.y),
                       engine::Random::Range(targetMinPos.z, targetMaxPos.z)};
    engine::GameObject* target = engine::Object::Instantiate(targetPrefab.Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (target) {
        target->SetActive(true);
        target->GetTransform()->SetLocalScale(glm::vec3(engine::Random::Range(targetScales.x, targetScales.y)));
    }
    lastTarget = target;
}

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
        .AddTo(_subscriptions);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self](const engine::GestureTouch& t) {
            if (self) self->TouchHeld(t.position);
        })
        .AddTo(_subscriptions);
    engine::TouchGestures::OnTouchUp()
        .Subscribe([self](const engine::GestureTouch&) {
            if (self) self->TouchUp();
        })
        .AddTo(_subscriptions);
}

glm::vec3 ThrowLineRenderer::Project(glm::vec2 screen) const
{
    engine::Camera* camera = lineRenderCamera.Get();
    return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 1.f}) : glm::vec3(screen, 1.f);
}

void ThrowLineRenderer::TouchStart(glm::vec2 screen)
{
    startPos = screen;
    visible = true;
    points = {Project(screen), Project(screen)};
    color = minColor;
    Draw();
}

void ThrowLineRenderer::TouchHeld(glm::vec2 screen)
{
    points[1] = Project(screen);
    const glm::vec2 t = ThrowController::instance ? ThrowController::instance->throwForceColorThresholds : glm::vec2(0.f);
    const float m = glm::distance(screen, startPos);
    const float f = t.y > t.x ? std::clamp((m - t.x) / (t.y - t.x), 0.f, 1.f) : (m >= t.y ? 1.f : 0.f);
    color = engine::Color::Lerp(minColor, maxColor, f);
    Draw();
}

void ThrowLineRenderer::TouchUp()
{
    visible = false;
    Draw();
}

void ThrowLineRenderer::Draw()
{
    engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    line->SetEnabled(visible);
    if (!visible) return;
    line->SetPositions(points);
    line->SetColors(color.ToVec4(), color.ToVec4());
}

// ---- arc drawer

void ProjectileArcRenderer::Awake() { gravity = std::abs(engine::Physics::Gravity().y); }

void ProjectileArcRenderer::UpdateParams(const glm::vec3& pos, float newVelocity, float newAngle, glm::vec2 newDir,
                                         int newResolution)
{
    startPos = pos;
    velocity = newVelocity;
    angle = newAngle;
    dir = {newDir.x, 0.f, newDir.y};
    resolution = std::max(1, newResolution);
    points.clear();
    const float theta = angle * 3.14159265f / 180.f;
    const float v2 = velocity * velocity;
    if (!(gravity > 0.f) || !(v2 > 0.f)) return;
    const float range = v2 * std::sin(2.f * theta) / gravity;
    // The signed turn from the forward axis to the direction, about the up axis.
    const glm::vec3 flat = glm::length(dir) > 0.f ? glm::normalize(dir) : glm::vec3(0.f, 0.f, 1.f);
    float turn = std::acos(std::clamp(flat.z, -1.f, 1.f));
    if (flat.x < 0.f) turn = -turn;
    const glm::quat about = glm::angleAxis(turn, glm::vec3(0.f, 1.f, 0.f));
    const float cosT = std::cos(theta);
    for (int i = 0; i <= resolution; ++i) {
        const float d = float(i) / float(resolution) * range;
        const float y = d * std::tan(theta) - gravity * d * d / (2.f * v2 * cosT * cosT);
        points.push_back(startPos + glm::vec3(0.f, y, 0.f) + about * glm::vec3(0.f, 0.f, d));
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
        .AddTo(_subscriptions);
}

void UnlockableWeaponsGalleryController::Add(engine::Transform* node, glm::vec3 to, bool scale, float delay, bool backOut,
                                             bool allowMoveAtEnd)
{
    if (!node) return;
    _motions.push_back({node, scale ? node->LocalScale() : node->LocalPosition(), to, delay, 0.f, scale, backOut, allowMoveAtEnd});
}

void UnlockableWeaponsGalleryController::OnShowGallery()
{
    if (curSection < int(uiSections.size()))
        Add(uiSections[std::size_t(curSection)].Get(), glm::vec3(SelectedScale), true, 0.f, true);
    for (std::size_t i = 0; i < infoSections.size(); ++i)
        if (infoSections[i]) infoSections[i]->SetActive(int(i) == curSection);
    canMove = true;
}

void UnlockableWeaponsGalleryController::OnSwipe(engine::SwipeDirection direction)
{
    using engine::SwipeDirection;
    if (!canMove) return;
    int step = 0;
    if (direction == SwipeDirection::Left || direction == SwipeDirection::UpLeft || direction == SwipeDirection::DownLeft) step = 1;
    if (direction == SwipeDirection::Right || direction == SwipeDirection::UpRight || direction == SwipeDirection::DownRight)
        step = -1;
    const int next = curSection + step;
    if (step == 0 || next < 0 || next >= int(sections.size())) return;
    canMove = false;
    const auto at = [](const auto& list, int i) { return i < int(list.size()) ? list[std::size_t(i)].Get() : nullptr; };
    if (engine::Transform* current = at(sections, curSection)) {
        glm::vec3 to = current->LocalPosition();
        to.x = step > 0 ? -swipeOffset : swipeOffset;
        Add(current, to, false, 0.f, false);
    }
    Add(at(uiSections, curSection), glm::vec3(1.f), true, 0.f, false);
    if (engine::GameObject* info = at(infoSections, curSection)) info->SetActive(false);
    curSection = next;
    Add(at(sections, curSection), selectedSectionPos, false, NextDelay, true, true);
    Add(at(uiSections, curSection), glm::vec3(SelectedScale), true, NextDelay, true);
}

void UnlockableWeaponsGalleryController::Update()
{
    if (_motions.empty()) return;
    const float dt = engine::Time::DeltaTime();
    for (std::size_t i = 0; i < _motions.size();) {
        Motion& m = _motions[i];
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
                canMove = true;
                if (curSection < int(infoSections.size()) && infoSections[std::size_t(curSection)])
                    infoSections[std::size_t(curSection)]->SetActive(true);
            }
            _motions.erase(_motions.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
}

} // namespace TargetHit
