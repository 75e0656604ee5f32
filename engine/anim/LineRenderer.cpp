#include "engine/anim/LineRenderer.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {

// Enabled lines and trails of this run; an engine reset drops the lists with the context.
struct LinesRegistry {
    std::vector<LineRenderer*> lines;
    std::vector<TrailRenderer*> trails;
};

LinesRegistry& Registry()
{
    return EngineContext::Get<LinesRegistry>();
}

// Plenty for a trail at 60 frames a second; an older point beyond it is dropped first.
constexpr std::size_t kMaxTrailPoints = 512;

} // namespace

void LineRenderer::SetPosition(int index, const glm::vec3& point)
{
    if (index >= 0 && index < PositionCount()) _points[static_cast<std::size_t>(index)] = point;
}

void LineRenderer::SetPositionCount(int count)
{
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    _points.resize(n, _points.empty() ? glm::vec3(0.f) : _points.back());
}

void LineRenderer::SetColors(const glm::vec4& start, const glm::vec4& end)
{
    colorGradient.SetStartEnd(start, end);
}

void LineRenderer::OnEnable() { Registry().lines.push_back(this); }
void LineRenderer::OnDisable() { std::erase(Registry().lines, this); }
const std::vector<LineRenderer*>& LineRenderer::AllLines() { return Registry().lines; }

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Component(other), detail::AnimTickable(other), time(other.time), minVertexDistance(other.minVertexDistance),
      emitting(other.emitting), startWidth(other.startWidth), endWidth(other.endWidth), colorGradient(other.colorGradient)
{
}

void TrailRenderer::OnEnable()
{
    detail::RegisterAnimTickable(this);
    Registry().trails.push_back(this);
}

void TrailRenderer::OnDisable()
{
    detail::UnregisterAnimTickable(this);
    std::erase(Registry().trails, this);
}

const std::vector<TrailRenderer*>& TrailRenderer::AllTrails() { return Registry().trails; }

void TrailRenderer::AnimTick(float scaledDelta, float)
{
    for (Point& p : _points) p.age += scaledDelta;
    while (!_points.empty() && _points.back().age >= time) _points.pop_back();
    if (!emitting) return;
    const glm::vec3 here = GetTransform()->Position();
    const glm::vec3 d = _points.empty() ? glm::vec3(0.f) : here - _points.front().position;
    if (!_points.empty() && glm::dot(d, d) < minVertexDistance * minVertexDistance) return;
    if (_points.size() >= kMaxTrailPoints) _points.pop_back();
    if (_points.capacity() == 0) _points.reserve(kMaxTrailPoints);
    _points.insert(_points.begin(), Point{here, 0.f});
}

} // namespace engine
