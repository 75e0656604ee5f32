#pragma once
// Small visual effect components: texture sequences on raw images driven by one shared player,
// letters riding an animated curve, clips played in sequence, smoothed outline normals, a convex
// polygon overlap test, texture scrolling, and small particle, light, rotation and draw-order helpers.

#include "engine/core/Fresh.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/render/Color.h"
#include "engine/ui/VertexHelper.h"
#include "frame/Singleton.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Animation;
class AnimationClip;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RawImage;
class Renderer;
class Texture;
} // namespace engine

namespace WNX::ImageSequencer {

class ImageSequenceData : public engine::Object {
public:
    std::int32_t frameRate = 30;
    bool looping = true;
    std::vector<engine::Ref<engine::Texture>> textures;
};

class IImageSequenceUpdater {
public:
    virtual ~IImageSequenceUpdater() = default;
    virtual std::int32_t id() const = 0;
    virtual void UpdateAnim() = 0;
};

class ImageSequencePlayer : public MinigameCommons::Singleton<ImageSequencePlayer>, public rx::IDisposable {
public:
    ImageSequencePlayer() = default;
    ImageSequencePlayer(const ImageSequencePlayer&) = delete;
    static constexpr bool CopyStartsFresh = true;

    void Play(IImageSequenceUpdater* updater);
    void Stop(IImageSequenceUpdater* updater);
    bool IsRegistered(const IImageSequenceUpdater* updater) const;
    std::size_t Count() const { return _sequenceList.size(); }
    void Dispose() override;
    void Update() override;

private:
    std::vector<IImageSequenceUpdater*> _sequenceList;
    std::unordered_map<std::int32_t, IImageSequenceUpdater*> _sequenceDict;
    bool _disposed = false;
};

class ImageSequenceComponent : public engine::Component, public IImageSequenceUpdater {
public:
    engine::Ref<ImageSequenceData> _imageSequence;

    ImageSequenceComponent() = default;
    ImageSequenceComponent(const ImageSequenceComponent& other) = default;

    std::int32_t id() const override { return InstanceId(); }
    void Play() { Play(false); }
    void Play(bool pFromStart);
    void Stop();
    void Pause() { _isPlaying = false; }
    void UpdateAnim() override;

    bool IsPlaying() const { return _isPlaying; }
    std::int32_t CurrentFrame() const { return _currentFrame; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show(std::int32_t frame);
    std::int32_t FrameCount() const { return static_cast<std::int32_t>(_textures.size()); }

    engine::Fresh<bool, true> _looping;
    engine::Fresh<bool> _isPlaying;
    engine::Fresh<std::int32_t, 30> _framerate;
    engine::Fresh<std::int32_t> _currentFrame;
    engine::Fresh<double> _startTime;
    engine::Fresh<float> _animDuration;
    engine::Fresh<std::vector<engine::Ref<engine::Texture>>> _textures;
    engine::Fresh<engine::Ref<ImageSequencePlayer>> _sequencePlayer;
    engine::Fresh<engine::Ref<engine::RawImage>> _rawImage;
    // Enabling plays; the first enable, during Awake's own setup, must not.
    engine::Fresh<bool> _ready;
};

} // namespace WNX::ImageSequencer

// Bends the label's letters along a curve that slides over them.
class TextAnimateCurve : public engine::BaseMeshEffect {
public:
    static constexpr float VERTEX_OFFSET = 0.0001f;
    engine::AnimationCurve VertexCurve{{0.f, 0.f}, {0.25f, 2.f}, {0.5f, 0.f}, {0.75f, 2.f}, {1.f, 0.f}};
    float _tangentAngleBias = 1.f;
    float _animSpeed = 1.f;
    float _curveScale = 1.f;
    float _horizontalOffset = 0.f;

    TextAnimateCurve() = default;
    TextAnimateCurve(const TextAnimateCurve& other) = default;

    void Play();
    void Pause();
    void Stop();
    float Offset() const { return _offset; }

    void Awake() override { _baseSpeed = _animSpeed; }
    void Update() override;
    void ModifyMesh(engine::VertexHelper& vh) override;

private:
    float _offset = 0.f;
    float _baseSpeed = 1.f;
    std::vector<engine::UIVertex> _quad;
};

class AnimPlayer : public engine::Component {
public:
    engine::Ref<engine::Animation> anim;
    std::vector<std::shared_ptr<engine::AnimationClip>> animClips;

    AnimPlayer() = default;
    AnimPlayer(const AnimPlayer& other) = default;

    void PlayNext();
    void AnimEnd(const std::string& name);
    std::size_t Queued() const { return animNames.size(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Fresh<std::deque<std::string>> animNames;
    engine::Fresh<bool> _listening;
    engine::Fresh<std::uint32_t> _listener;
};

// Bakes, per vertex, the averaged normal of the vertices at its position into the second and
// third texture coordinates (in the vertex's tangent space) for an outline shader.
class Outliner : public engine::Component {
public:
    void Start() override;
    static engine::Mesh* ProcessMesh(engine::Mesh* mesh);
};

class Polygon {
public:
    std::vector<glm::vec2> Points;

    void AddPoint(const glm::vec2& point) { Points.push_back(point); }
    void ResetPoints() { Points.clear(); }
    // The separating-axis test; both polygons convex, points in order around them.
    static bool IsPolygonsIntersecting(const Polygon& a, const Polygon& b);
};

class UVAnimator : public engine::Component {
public:
    glm::vec2 uvSpeed{0.f};

    UVAnimator() = default;
    UVAnimator(const UVAnimator& other) = default;

    float SpeedScale() const { return _speedScale; }
    void SetSpeedScale(float s) { _speedScale = s; }
    const glm::vec4& CurrentOffset() const { return currentOffset; }
    void SetCurrentOffset(const glm::vec4& offset) { currentOffset = offset; }

    void Start() override;
    void Update() override;

private:
    engine::Fresh<glm::vec4, engine::Real(1.f), engine::Real(1.f), engine::Real(0.f), engine::Real(0.f)> currentOffset;
    engine::Fresh<engine::Ref<engine::Renderer>> currentRenderer;
    engine::Fresh<float, engine::Real(1.f)> _speedScale;
    engine::Fresh<int, -1> _mainTexId;
};

class SmokeParticlesController : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> _smokeParticles;
    void Start() override;
    // Leaves the smoke already emitted to fade where it is.
    void LeaveSmoke();
};

class LightParticle : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> lightParticle;
    void OnEnable() override;
};

class ParticeSystemTimedLife : public engine::Component {
public:
    float _timedLife = 3.f;
    void Awake() override;
};

class BasicLight : public engine::Component {
public:
    engine::Color shadowColor = engine::Color::Black();
    float mixDirectional = 0.5f;
    engine::Color envColor = engine::Color::Black();
    engine::Color fogColor = engine::Color::White();
    float startDistance = 0.f;
    float endDistance = std::numeric_limits<float>::max();
    bool enableFog = false;

    void Start() override { ApplyLights(); }
    virtual void ApplyLights();
};

class CameraRotation : public engine::Component {
public:
    glm::vec3 Speed{0.f, 5.f, 0.f};
    void Update() override;
};

class MaterialRandomColor : public engine::Component {
public:
    engine::Ref<engine::Renderer> _renderer;
    std::vector<engine::Color> colors;
    void Start() override;
};

class CorrectDrawOrder : public engine::Component {
public:
    engine::Ref<engine::Renderer> outer;
    engine::Ref<engine::Renderer> inner;
    void Update() override;
};
