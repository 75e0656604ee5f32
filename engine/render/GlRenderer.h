#pragma once
// The OpenGL 3.3 core renderer behind RenderBackend, the same for a window and for SDL's
// offscreen driver: every frame goes into a target of our own (colour plus a 24-bit depth
// buffer), which is read back for screenshots and blitted to a window. Per camera: opaque meshes
// with the depth buffer, then the transparent things (transparent meshes, particle systems,
// lines, trails, world texts) far to near, then that camera's UI; the overlay UI last. Meshes and
// textures are uploaded once per version; the frame's loose geometry goes through one reused
// stream buffer, so a steady frame allocates nothing. Internal to engine/render.

#include "engine/render/Color.h"
#include "engine/render/GlFunctions.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class DrawList;
class Mesh;
class Texture;
struct RenderStats;

// Shared by both drawing paths: the first enabled directional light's direction and colour times
// intensity (a default sun when there is none), and the cameras that draw to the screen (or
// `only`) by depth, equal depths in enabling order.
void MainLight(glm::vec3& direction, Color& color);
void CamerasByDepth(Camera* only, std::vector<Camera*>& out);

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With a context current: loads the entry points, builds the shader and a width x height
    // frame target. False with the reason in `error`.
    bool Init(int width, int height, std::string& error);
    void Resize(int width, int height);
    int Width() const { return _main.width; }
    int Height() const { return _main.height; }

    // Every camera without a target texture by depth, then the overlay UI, into the frame target.
    void DrawFrame(const DrawList& ui, RenderStats& stats);
    // One camera into a target of its texture's size; its pixels (bottom row first) into `out`.
    void DrawCameraToTexture(Camera& camera, const DrawList& ui, std::vector<Color32>& out);
    // The frame target's pixels, bottom row first; (x, y) from the bottom-left.
    void ReadFrame(std::vector<Color32>& out);
    Color32 ReadPixel(int x, int y);
    // Copies the frame target to the window's framebuffer (then the caller swaps).
    void BlitToDefault(int width, int height);

    struct Vertex {
        glm::vec3 position{0.f};
        glm::vec3 normal{0.f};
        glm::vec2 uv{0.f};
        Color32 color;
    };

private:
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::uint64_t version = 0;
        std::size_t vertexCount = 0, triangleCount = 0;
        std::int64_t lastUsed = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };
    enum class Shading : int { Unlit = 0, Lit = 1, RoundSprite = 2, LitFlat = 3 };
    // A transparent thing of one camera's pass: a mesh renderer, or a range of the stream.
    struct Deferred {
        int sortingOrder = 0;
        float depth = 0.f;
        std::uint32_t index = 0; // submission order, for ties
        const void* renderer = nullptr; // a MeshRenderer, or null for a stream range
        const Texture* texture = nullptr;
        Shading shading = Shading::Unlit;
        std::uint32_t firstIndex = 0, indexCount = 0;
    };
    struct Frame; // the per-camera values shared by its draws

    bool MakeTarget(Target& t, int width, int height);
    void FreeTarget(Target& t);
    Target* TargetOfSize(int width, int height);
    void DrawCameras(const Target& target, Camera* only, const DrawList& ui, RenderStats& stats);
    void DrawCamera(Camera& camera, const Target& target, const DrawList& ui, RenderStats& stats);
    void DrawUi(const DrawList& ui, const Camera* camera, const Target& target, RenderStats& stats);
    void UploadUi(const DrawList& ui);
    void SetLightUniforms();
    // Starts a pass (a camera's 3D, or a UI) with its view-projection and, for a camera, its
    // position and fog; programs take the values as they are first used in it.
    void BeginPass(const glm::mat4& viewProj, const Frame* frame);
    void DrawMesh(const void* meshRenderer, const Frame& frame, RenderStats& stats);
    void BuildEffects(const Frame& frame);
    void AddParticles(const Frame& frame);
    void AddLines(const Frame& frame);
    void AddTexts(const Frame& frame);
    void AddStrip(const Frame& frame, int count, int sortingOrder);
    void UploadStream();
    // The attribute layout of the bound vertex array: the UI list's DrawVertex, or Vertex.
    void DescribeVertices(bool ui);
    // Writes `bytes` into the buffer bound at `target`, growing it to `capacity` bytes first
    // when it is smaller.
    void Stream(unsigned target, std::size_t& size, const void* data, std::size_t bytes, std::size_t capacity);
    GpuMesh* Upload(const Mesh& mesh);
    unsigned Upload(const Texture* texture);
    void EvictUnused();

    struct Uniforms {
        int viewProj = -1, model = -1, normalMat = -1, color = -1, tex = -1;
        int lightDir = -1, lightColor = -1, shadowColor = -1, envColor = -1, mix = -1;
        int cameraPos = -1, cameraForward = -1, ortho = -1, fog = -1, fogColor = -1;
    };
    struct Program {
        unsigned id = 0;
        Uniforms u;
        // The light and pass values it holds.
        std::uint64_t lightStamp = 0, passStamp = 0;
    };
    // Makes a program current (each way of shading, untextured and textured, without and with
    // fog: (Shading * 2 + textured) * 2 + fog) and gives its uniforms, the light's and the pass's
    // set. Fog is drawn only when `fog` is asked for and the pass has it.
    const Uniforms& Use(int variant);
    const Uniforms& Use(Shading shading, bool textured, bool fog);

    gl::Functions _gl;
    static constexpr int kVariants = 16;
    Program _programs[kVariants];
    int _current = -1;
    struct Light {
        glm::vec3 direction{0.f, -1.f, 0.f};
        Color color;
        glm::vec4 shadow{0.f}, env{0.f};
        float mix = 0.65f;
    };
    struct Pass {
        glm::mat4 viewProj{1.f};
        glm::vec3 position{0.f}, forward{0.f, 0.f, 1.f};
        bool orthographic = false;
        bool fog = false;
        glm::vec2 fogRange{0.f};
        glm::vec3 fogColor{1.f};
    };
    Light _light;
    Pass _pass;
    std::uint64_t _lightStamp = 1, _passStamp = 1;
    Target _main;
    std::map<std::pair<int, int>, Target> _textureTargets;
    unsigned _white = 0;
    std::unordered_map<int, GpuMesh> _meshes;     // by mesh instance id
    std::unordered_map<int, GpuTexture> _textures; // by texture instance id
    std::int64_t _frame = 0;
    int _uploads = 0;

    // The frame's loose geometry (world space), reused from frame to frame.
    unsigned _streamVao = 0, _streamVbo = 0, _streamIbo = 0;
    std::size_t _streamVboSize = 0, _streamIboSize = 0;
    std::vector<Vertex> _streamVertices;
    std::vector<std::uint32_t> _streamIndices;
    // A mesh's vertices on their way up (only when a mesh is new or rebuilt).
    std::vector<Vertex> _meshVertices;
    std::vector<std::uint32_t> _meshIndices;
    // The UI draw list as it is, uploaded once per frame.
    unsigned _uiVao = 0, _uiVbo = 0, _uiIbo = 0;
    std::size_t _uiVboSize = 0, _uiIboSize = 0;
    const DrawList* _uiUploaded = nullptr;

    std::vector<Camera*> _cameras;
    std::vector<Deferred> _opaque;   // this camera's opaque meshes, near to far
    std::vector<Deferred> _deferred; // and its transparent things, far to near
    std::vector<glm::vec3> _strip;       // one line's points in world space
    std::vector<float> _stripWidths;     // and its widths
    std::vector<Color32> _stripColors;   // and colours
};

} // namespace engine
