#pragma once
// Small visual effect components: texture sequences on raw images driven by one shared player,
// letters riding an animated curve, clips played in sequence, smoothed outline normals, a convex
// polygon overlap test, texture scrolling, and small particle, light, rotation and draw-order helpers.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/VertexHelper.h"
#include "frame/Singleton.h"
#include "server/model/JsonValue.h"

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

// Settings of one sequence, which several components can refer to. They are copied in Awake, so a
// later edit does not reach a component that is already awake.
class ImageSequenceData : public engine::Object {
public:
    std::int32_t frameRate = 30;
    bool looping = true;
    std::vector<engine::Ref<engine::Texture>> textures;
};

// What the shared player needs from a sequence. The id must be unique among registered sequences
// and must not change while registered, since it is the key for both adding and removing.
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
    // Not owned: a sequence must unregister before it is destroyed. The list gives the update
    // order, the dictionary the lookup by id.
    std::vector<IImageSequenceUpdater*> _sequenceList;
    std::unordered_map<std::int32_t, IImageSequenceUpdater*> _sequenceDict;
    bool _disposed = false;
};

class ImageSequenceComponent : public engine::Component, public IImageSequenceUpdater {
public:
    struct Data {
        engine::Ref<ImageSequenceData> _imageSequence;
    };
    Data data;

    ImageSequenceComponent() = default;
    ImageSequenceComponent(const ImageSequenceComponent& other) = default;

    std::int32_t id() const override { return InstanceId(); }
    void Play() { Play(false); }
    void Play(bool pFromStart);
    void Stop();
    void Pause() { run_.isPlaying = false; }
    void UpdateAnim() override;

    bool IsPlaying() const { return run_.isPlaying; }
    std::int32_t CurrentFrame() const { return run_.currentFrame; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show(std::int32_t frame);
    std::int32_t FrameCount() const { return static_cast<std::int32_t>(run_.textures.size()); }

    // Awake takes the sequence's own frames, rate and looping from the data asset.
    struct Run {
        bool looping = true;
        bool isPlaying = false;
        std::int32_t framerate = 30;
        std::int32_t currentFrame = 0;
        double startTime = 0.0;
        float animDuration = 0.f;
        std::vector<engine::Ref<engine::Texture>> textures;
        engine::Ref<ImageSequencePlayer> sequencePlayer;
        engine::Ref<engine::RawImage> rawImage;
        // Enabling plays; the first enable, during Awake's own setup, must not.
        bool ready = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace WNX::ImageSequencer

// Bends the label's letters along a curve that slides over them.
class TextAnimateCurve : public engine::BaseMeshEffect {
public:
    static constexpr float VERTEX_OFFSET = 0.0001f;
    struct Data {
        engine::AnimationCurve vertexCurve{{0.f, 0.f}, {0.25f, 2.f}, {0.5f, 0.f}, {0.75f, 2.f}, {1.f, 0.f}};
        float tangentAngleBias = 1.f;
        // The speed it wakes with, and then the running speed (nought while paused), which a
        // copy keeps.
        float animSpeed = 1.f;
        float curveScale = 1.f;
        float horizontalOffset = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("vertexCurve", &Data::vertexCurve), JsonMember("tangentAngleBias", &Data::tangentAngleBias),
                JsonMember("animSpeed", &Data::animSpeed), JsonMember("curveScale", &Data::curveScale),
                JsonMember("horizontalOffset", &Data::horizontalOffset));
        }
    };
    Data data;

    TextAnimateCurve() = default;
    TextAnimateCurve(const TextAnimateCurve& other) = default;

    void Play();
    void Pause();
    void Stop();
    float Offset() const { return run_.offset; }

    void Awake() override { run_.baseSpeed = data.animSpeed; }
    void Update() override;
    void ModifyMesh(engine::VertexHelper& vh) override;

private:
    struct Run {
        float offset{0.f};
        float baseSpeed{1.f};
        // One character's quad, reused for every character of every mesh.
        std::vector<engine::UIVertex> quad{};
    };
    engine::Fresh<Run> run_;
};

class AnimPlayer : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Animation> anim;
        std::vector<std::shared_ptr<engine::AnimationClip>> animClips;
    };
    Data data;

    AnimPlayer() = default;
    AnimPlayer(const AnimPlayer& other) = default;

    void PlayNext();
    void AnimEnd(const std::string& name);
    std::size_t Queued() const { return run_.animNames.size(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Run {
        std::deque<std::string> animNames;
        bool listening = false;
        std::uint32_t listener = 0;
    };
    engine::Fresh<Run> run_;
};

// Bakes, per vertex, the averaged normal of the vertices at its position into the second and
// third texture coordinates (in the vertex's tangent space) for an outline shader.
class Outliner : public engine::Component {
public:
    void Start() override;
    static engine::Mesh* ProcessMesh(engine::Mesh* mesh);
};

// The points form a closed outline: the last one connects back to the first, so the first must not
// be added again at the end.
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
    struct Data {
        glm::vec2 uvSpeed{0.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("uvSpeed", &Data::uvSpeed));
        }
    };
    Data data;

    UVAnimator() = default;
    UVAnimator(const UVAnimator& other) = default;

    float SpeedScale() const { return run_.speedScale; }
    void SetSpeedScale(float s) { run_.speedScale = s; }
    const glm::vec4& CurrentOffset() const { return run_.currentOffset; }
    void SetCurrentOffset(const glm::vec4& offset) { run_.currentOffset = offset; }

    void Start() override;
    void Update() override;

private:
    struct Run {
        glm::vec4 currentOffset{1.f, 1.f, 0.f, 0.f};
        engine::Ref<engine::Renderer> currentRenderer;
        float speedScale = 1.f;
        int mainTexId = -1;
    };
    engine::Fresh<Run> run_;
};

class SmokeParticlesController : public engine::Component {
public:
    struct Data {
        // None: the object's own system, taken when it starts.
        engine::Ref<engine::ParticleSystem> smokeParticles;
    };
    Data data;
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
    struct Data {
        float timedLife = 3.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("timedLife", &Data::timedLife));
        }
    };
    Data data;
    void Awake() override;
};

// Publishes its light and fog values as global shader properties. They are sent when ApplyLights
// runs, so a field changed after Start needs another call.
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
    // Rotation per second about each axis, scaled by the frame time so that the pace does not
    // depend on the frame rate.
    glm::vec3 Speed{0.f, 5.f, 0.f};
    void Update() override;
};

class MaterialRandomColor : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Renderer> renderer;
        std::vector<engine::Color> colors;
    };
    Data data;
    void Start() override;
};

class CorrectDrawOrder : public engine::Component {
public:
    engine::Ref<engine::Renderer> outer;
    engine::Ref<engine::Renderer> inner;
    void Update() override;
};
