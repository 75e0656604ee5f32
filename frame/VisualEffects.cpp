#include "frame/VisualEffects.h"

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace WNX::ImageSequencer {

// ImageSequencePlayer ----------------------------------------------------------------------------

void ImageSequencePlayer::Play(IImageSequenceUpdater* updater)
{
    // Sequences are keyed by id, so playing one that is already registered changes nothing and it
    // still gets one update per pass. After Dispose, registrations are ignored.
    if (!updater || _disposed || _sequenceDict.contains(updater->id())) return;
    _sequenceDict.emplace(updater->id(), updater);
    _sequenceList.push_back(updater);
}

void ImageSequencePlayer::Stop(IImageSequenceUpdater* updater)
{
    if (!updater) return;
    auto it = _sequenceDict.find(updater->id());
    if (it == _sequenceDict.end()) return;
    _sequenceDict.erase(it);
    // The list and the dictionary must hold the same sequences: Update walks the list, while the
    // lookups use the dictionary.
    _sequenceList.erase(std::remove(_sequenceList.begin(), _sequenceList.end(), updater), _sequenceList.end());
}

bool ImageSequencePlayer::IsRegistered(const IImageSequenceUpdater* updater) const
{
    return updater && _sequenceDict.contains(updater->id());
}

void ImageSequencePlayer::Dispose()
{
    _disposed = true;
    _sequenceList.clear();
    _sequenceDict.clear();
}

void ImageSequencePlayer::Update()
{
    // Dispose only sets the flag and empties the collections; the component switches itself off
    // here, on its next update.
    if (_disposed) {
        SetEnabled(false);
        return;
    }
    // By index: a sequence that finishes unregisters itself during the pass.
    for (std::size_t i = 0; i < _sequenceList.size();) {
        IImageSequenceUpdater* updater = _sequenceList[i];
        updater->UpdateAnim();
        // Advance only if the slot still holds the same sequence. With A, B, C in the list, B
        // stopping itself at index 1 moves C into slot 1, and C is then updated in this same pass
        // rather than skipped.
        if (i < _sequenceList.size() && _sequenceList[i] == updater) ++i;
    }
}

// ImageSequenceComponent -------------------------------------------------------------------------

void ImageSequenceComponent::Awake()
{
    run_.sequencePlayer = ImageSequencePlayer::instance();
    run_.rawImage = GetComponent<engine::RawImage>();
    if (ImageSequenceData* sequence = data._imageSequence.Get()) {
        run_.textures = sequence->textures;
        run_.looping = sequence->looping;
        run_.framerate = sequence->frameRate;
    }
    run_.animDuration =
        run_.framerate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(run_.framerate) : 0.f;
    run_.currentFrame = 0;
    if (!run_.textures.empty()) Show(0);
    run_.ready = true;
    // The shared player advances it; enabling the component starts it.
    SetEnabled(false);
}

void ImageSequenceComponent::OnEnable()
{
    if (run_.ready) Play(false);
}

void ImageSequenceComponent::OnDisable()
{
    run_.isPlaying = false;
}

void ImageSequenceComponent::OnDestroy()
{
    if (ImageSequencePlayer* player = run_.sequencePlayer.Get()) player->Stop(this);
    run_.isPlaying = false;
    run_.textures.clear();
    if (engine::RawImage* image = run_.rawImage.Get()) image->SetTexture(nullptr);
}

void ImageSequenceComponent::Play(bool pFromStart)
{
    if (run_.isPlaying) return;
    if (ImageSequencePlayer* player = run_.sequencePlayer.Get()) player->Play(this);
    run_.isPlaying = true;
    const double now = engine::Time::TimeSinceStart();
    if (pFromStart || run_.currentFrame >= FrameCount()) {
        run_.startTime = now;
        run_.currentFrame = 0;
        Show(0);
    } else {
        const double fraction = FrameCount() > 0 ? static_cast<double>(run_.currentFrame) / FrameCount() : 0.0;
        run_.startTime = now - fraction * run_.animDuration;
    }
}

void ImageSequenceComponent::Stop()
{
    if (ImageSequencePlayer* player = run_.sequencePlayer.Get()) player->Stop(this);
    run_.isPlaying = false;
}

void ImageSequenceComponent::UpdateAnim()
{
    if (!run_.isPlaying || !run_.rawImage || FrameCount() == 0) return;
    // A hair over the exact product keeps frame 3 at 0.1 s, whatever the float sum of the steps.
    const double elapsed = (engine::Time::TimeSinceStart() - run_.startTime) * run_.framerate;
    std::int32_t frame = static_cast<std::int32_t>(std::floor(elapsed + 1e-6));
    if (frame >= FrameCount()) {
        if (run_.looping) {
            frame %= FrameCount();
        } else {
            frame = FrameCount() - 1;
            Stop();
        }
    }
    if (frame != run_.currentFrame) Show(frame);
}

void ImageSequenceComponent::Show(std::int32_t frame)
{
    run_.currentFrame = frame;
    if (engine::RawImage* image = run_.rawImage.Get())
        image->SetTexture(frame >= 0 && frame < FrameCount() ? run_.textures[static_cast<std::size_t>(frame)].Get()
                                                             : nullptr);
}

} // namespace WNX::ImageSequencer

// TextAnimateCurve -------------------------------------------------------------------------------

void TextAnimateCurve::Play()
{
    data.animSpeed = run_.baseSpeed;
    SetEnabled(true);
}

void TextAnimateCurve::Pause()
{
    data.animSpeed = 0.f;
    SetEnabled(false);
}

void TextAnimateCurve::Stop()
{
    data.animSpeed = 0.f;
    run_.offset = 0.f;
    SetEnabled(false);
    SetGraphicDirty();
}

void TextAnimateCurve::Update()
{
    SetGraphicDirty();
    run_.offset += engine::Time::DeltaTime() * data.animSpeed;
}

void TextAnimateCurve::ModifyMesh(engine::VertexHelper& vh)
{
    if (!IsActiveAndEnabled()) return;
    const int count = vh.CurrentVertCount();
    if (count < 4) return;
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    engine::UIVertex v;
    for (int i = 0; i < count; ++i) {
        vh.PopulateUIVertex(v, i);
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    const float width = maxX - minX;
    if (width <= 0.f) return;
    run_.quad.resize(4);
    // Text is built as one quad of four vertices per visible character.
    for (int c = 0; c + 3 < count; c += 4) {
        float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
        float baseline = std::numeric_limits<float>::max();
        for (int k = 0; k < 4; ++k) {
            vh.PopulateUIVertex(run_.quad[static_cast<std::size_t>(k)], c + k);
            left = std::min(left, run_.quad[static_cast<std::size_t>(k)].position.x);
            right = std::max(right, run_.quad[static_cast<std::size_t>(k)].position.x);
            baseline = std::min(baseline, run_.quad[static_cast<std::size_t>(k)].position.y);
        }
        const glm::vec2 mid{(left + right) * 0.5f, baseline};
        const float x0 = (mid.x - minX) / width;
        const float phase = run_.offset + data.horizontalOffset * static_cast<float>(c / 4);
        const float y0 = data.vertexCurve.Evaluate(x0 + phase) * data.curveScale;
        const float x1 = x0 + VERTEX_OFFSET;
        const float y1 = data.vertexCurve.Evaluate(x1 + phase) * data.curveScale;
        const glm::vec2 tangent = glm::vec2(minX + width * x1, y1) - glm::vec2(mid.x, y0);
        const glm::vec2 dir = glm::length(tangent) > 0.f ? glm::normalize(tangent) : glm::vec2(1.f, 0.f);
        float angle = glm::degrees(std::acos(std::clamp(dir.x, -1.f, 1.f))) * data.tangentAngleBias;
        if (dir.y <= 0.f) angle = 360.f - angle;
        const float rad = glm::radians(angle);
        const float cs = std::cos(rad), sn = std::sin(rad);
        for (int k = 0; k < 4; ++k) {
            engine::UIVertex& q = run_.quad[static_cast<std::size_t>(k)];
            const glm::vec2 local = glm::vec2(q.position) - mid;
            const glm::vec2 turned{local.x * cs - local.y * sn, local.x * sn + local.y * cs + y0};
            q.position = glm::vec3(turned + mid, q.position.z);
            vh.SetUIVertex(q, c + k);
        }
    }
}

// AnimPlayer -------------------------------------------------------------------------------------

namespace {
constexpr const char* kAnimEnd = "AnimEnd";
}

void AnimPlayer::OnEnable()
{
    engine::Animation* player = data.anim.Get();
    if (!player) return;
    player->Stop();
    run_.animNames.clear();
    for (const auto& clip : data.animClips) {
        if (!clip) continue;
        run_.animNames.push_back(clip->Name());
        const auto& events = clip->Events();
        const bool has = std::any_of(events.begin(), events.end(), [&](const engine::AnimationEvent& e) {
            return e.functionName == kAnimEnd && e.stringParameter == clip->Name();
        });
        if (!has) {
            engine::AnimationEvent end;
            end.time = clip->Length();
            end.functionName = kAnimEnd;
            end.stringParameter = clip->Name();
            clip->AddEvent(std::move(end));
        }
        if (!player->GetState(clip->Name())) player->AddClip(clip, clip->Name());
    }
    if (!run_.listening) {
        engine::Ref<AnimPlayer> self(this);
        run_.listener =
            player->EventFired().Add([self](const engine::AnimationEvent& e, const engine::AnimationState&) {
                if (AnimPlayer* p = self.Get(); p && e.functionName == kAnimEnd) p->AnimEnd(e.stringParameter);
            });
        run_.listening = true;
    }
    PlayNext();
}

void AnimPlayer::OnDisable()
{
    if (engine::Animation* player = data.anim.Get()) player->Stop();
}

void AnimPlayer::PlayNext()
{
    engine::Animation* player = data.anim.Get();
    if (!player) return;
    if (run_.animNames.empty()) {
        player->Stop();
        return;
    }
    const std::string name = run_.animNames.front();
    run_.animNames.pop_front();
    player->Play(name);
}

void AnimPlayer::AnimEnd(const std::string&)
{
    if (IsActiveAndEnabled()) PlayNext();
}

// Outliner ---------------------------------------------------------------------------------------

void Outliner::Start()
{
    for (engine::MeshFilter* filter : GetComponentsInChildren<engine::MeshFilter>(true))
        ProcessMesh(filter->SharedMesh());
}

engine::Mesh* Outliner::ProcessMesh(engine::Mesh* mesh)
{
    if (!mesh) return mesh;
    const std::size_t n = mesh->vertices.size();
    // Vertices split at hard edges or seams share a position but have different normals; grouping
    // them by position lets their normals be averaged. -1 means not grouped yet.
    std::vector<int> group(n, -1);
    std::vector<glm::vec3> sums;
    std::vector<int> counts;
    for (std::size_t i = 0; i < n; ++i) {
        if (group[i] >= 0) continue;
        const int g = static_cast<int>(sums.size());
        sums.emplace_back(0.f);
        counts.push_back(0);
        // Distance is measured from the group's first vertex and does not chain: points at 0,
        // 0.0008 and 0.0016 on a line form two groups, the third alone. The search compares pairs
        // of vertices, so its cost grows with the square of their number for meshes with few
        // shared positions.
        for (std::size_t j = i; j < n; ++j)
            if (group[j] < 0 && glm::distance(mesh->vertices[i], mesh->vertices[j]) < 0.001f) group[j] = g;
    }
    const bool hasNormals = mesh->normals.size() == n;
    for (std::size_t i = 0; i < n && hasNormals; ++i) {
        sums[static_cast<std::size_t>(group[i])] += mesh->normals[i];
        ++counts[static_cast<std::size_t>(group[i])];
    }
    // Both sets start at zero and stay so when the mesh lacks a normal or tangent per vertex.
    std::vector<glm::vec2> uv2(n, glm::vec2(0.f)), uv3(n, glm::vec2(0.f));
    const bool hasTangents = mesh->tangents.size() == n;
    for (std::size_t i = 0; i < n && hasNormals && hasTangents; ++i) {
        const auto g = static_cast<std::size_t>(group[i]);
        // The average is not normalised: two normals at right angles give a length of about 0.71.
        const glm::vec3 average = sums[g] / static_cast<float>(counts[g]);
        const glm::vec4& t = mesh->tangents[i];
        const glm::vec3& normal = mesh->normals[i];
        // The w of a tangent holds the handedness, so mirrored texture mapping flips the
        // bitangent.
        const glm::vec3 b = glm::cross(normal, glm::vec3(t)) * t.w;
        // Rows tangent, bitangent, normal: the matrix takes object directions to tangent space.
        glm::mat3 rows(glm::vec3(t.x, b.x, normal.x), glm::vec3(t.y, b.y, normal.y), glm::vec3(t.z, b.z, normal.z));
        const float det = glm::determinant(rows);
        // A degenerate frame has no inverse; such a vertex keeps zeros.
        if (std::abs(det) < 1e-12f) continue;
        const glm::vec3 s = glm::inverse(rows) * average;
        uv2[i] = {s.x, s.y};
        uv3[i] = {s.z, 0.f};
    }
    // Replaces what these two channels held. Positions, normals and tangents are only read, so
    // processing a shared mesh again gives the same result.
    mesh->uv2 = std::move(uv2);
    mesh->uv3 = std::move(uv3);
    return mesh;
}

// Polygon ----------------------------------------------------------------------------------------

bool Polygon::IsPolygonsIntersecting(const Polygon& a, const Polygon& b)
{
    // Convex shapes are apart exactly when the normal of some edge of either one separates them,
    // so the edges of both are tried.
    for (const Polygon* polygon : {&a, &b}) {
        const std::size_t n = polygon->Points.size();
        for (std::size_t k = 0; k < n; ++k) {
            const glm::vec2& p1 = polygon->Points[k];
            const glm::vec2& p2 = polygon->Points[(k + 1) % n];
            // The edge turned by a right angle. Its length does not matter, because both shapes
            // are projected on the same axis and only compared with each other.
            const double nx = static_cast<double>(p2.y) - p1.y;
            const double ny = static_cast<double>(p1.x) - p2.x;
            double minA = std::numeric_limits<double>::max(), maxA = std::numeric_limits<double>::lowest();
            for (const glm::vec2& p : a.Points) {
                const double d = nx * p.x + ny * p.y;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            double minB = std::numeric_limits<double>::max(), maxB = std::numeric_limits<double>::lowest();
            for (const glm::vec2& p : b.Points) {
                const double d = nx * p.x + ny * p.y;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            // Strict comparison counts touching as intersecting: unit squares sharing the edge x =
            // 1 have equal limits there and are not separated.
            if (maxA < minB || maxB < minA) return false;
        }
    }
    return true;
}

// UVAnimator -------------------------------------------------------------------------------------

void UVAnimator::Start()
{
    run_.currentRenderer = GetComponent<engine::MeshRenderer>();
    run_.currentOffset = {1.f, 1.f, 0.f, 0.f};
    run_.speedScale = 1.f;
    run_.mainTexId = engine::Shader::PropertyToID("_MainTex_ST");
}

void UVAnimator::Update()
{
    const float dt = engine::Time::DeltaTime();
    for (int axis = 0; axis < 2; ++axis) {
        float& offset = run_.currentOffset[2 + axis];
        offset += data.uvSpeed[axis] * run_.speedScale * dt;
        if (std::abs(offset) > 100.f) offset -= std::copysign(100.f, offset);
    }
    if (engine::Renderer* renderer = run_.currentRenderer.Get()) {
        engine::MaterialPropertyBlock block = renderer->PropertyBlock();
        block.SetVector(run_.mainTexId, run_.currentOffset);
        renderer->SetPropertyBlock(block);
    }
}

// Small components -------------------------------------------------------------------------------

void SmokeParticlesController::Start()
{
    if (!data.smokeParticles) data.smokeParticles = GetComponent<engine::ParticleSystem>();
}

void SmokeParticlesController::LeaveSmoke()
{
    GetTransform()->SetParent(nullptr, true);
    if (engine::ParticleSystem* ps = data.smokeParticles.Get()) ps->Emission().enabled = false;
    engine::Object::Destroy(GetGameObject(), 4.f);
}

void LightParticle::OnEnable()
{
    if (engine::ParticleSystem* ps = lightParticle.Get()) {
        // Runs the system one second ahead, so the effect appears already under way.
        ps->Simulate(1.f, true, false);
        ps->Play();
    }
}

void ParticeSystemTimedLife::Awake()
{
    engine::Object::Destroy(GetGameObject(), data.timedLife);
}

void BasicLight::ApplyLights()
{
    engine::Shader::SetGlobalColor("_ShadowColor", shadowColor);
    engine::Shader::SetGlobalColor("_EnvColor", envColor);
    engine::Shader::SetGlobalFloat("_DirectionalMix", mixDirectional);
    // The renderer has no fog or shadow settings of its own; they are published as globals.
    engine::Shader::SetGlobalFloat("_FogEnabled", enableFog ? 1.f : 0.f);
    engine::Shader::SetGlobalColor("_FogColor", fogColor);
    // Start and end distance share one vector, in x and y.
    engine::Shader::SetGlobalVector("_FogRange", {startDistance, endDistance, 0.f, 0.f});
}

void CameraRotation::Update() { GetTransform()->Rotate(Speed * engine::Time::DeltaTime()); }

void MaterialRandomColor::Start()
{
    engine::Renderer* renderer = data.renderer.Get();
    if (!renderer || data.colors.empty()) return;
    if (engine::Material* material = renderer->GetMaterial())
        material->SetColor(
            "_Color",
            data.colors[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(data.colors.size())))]);
}

// Sets both orders again each frame, so changes made elsewhere do not last. The outer renderer
// comes before the inner one, and both before the renderers at order 0.
void CorrectDrawOrder::Update()
{
    engine::Renderer* o = outer.Get();
    engine::Renderer* i = inner.Get();
    if (!o || !i) return;
    o->SetSortingOrder(-2);
    i->SetSortingOrder(-1);
}
