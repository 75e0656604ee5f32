#include "engine/render/RenderBackend.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include "engine/render/ImageFile.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

// The backend that the camera render handler calls. It is not owned here: Init sets it and that
// backend's destructor clears it.
RenderBackend* g_active = nullptr;

// The SDL copy of an engine texture: version is the source's version at upload, and lastUsed is
// the Context frame that last asked for it.
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::int64_t lastUsed = 0;
};

// A projected triangle waiting to be sorted. Its vertices are already in SDL pixels, and depth is
// the mean clip-space w of the clipped corners, larger values being drawn earlier.
struct MeshTriangle {
    SDL_Vertex v[3];
    float depth;
    const Texture* texture;
    std::uint32_t index; // breaks depth ties in submission order
};

// One SDL renderer with its uploaded textures and reusable scratch buffers.
struct Context {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // offscreen target (null for a window)
    int width = 0, height = 0;
    std::unordered_map<int, CachedTexture> textures; // by texture instance id
    std::int64_t frame = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<MeshTriangle> triangles;
    std::vector<glm::vec4> clipPositions;
    std::vector<Color32> upload;

    ~Context()
    {
        // The order matters: textures belong to the renderer, and a software renderer draws into
        // the surface, so each goes before what it depends on.
        for (auto& [id, t] : textures)
            if (t.texture) SDL_DestroyTexture(t.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    bool CreateOffscreen(int w, int h)
    {
        width = w;
        height = h;
        // Uploads and readbacks use this same pixel format, so Color32 buffers pass through
        // without conversion.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!surface) return false;
        renderer = SDL_CreateSoftwareRenderer(surface);
        return renderer != nullptr;
    }

    // Returns this Context's SDL copy of a texture, sending pixels only when there is no copy yet
    // or the version has changed. A null or empty texture gives null, which makes SDL draw plain
    // vertex colours.
    SDL_Texture* Upload(const Texture* t)
    {
        if (!t || t->Width() <= 0 || t->Height() <= 0) return nullptr;
        // The lookup creates an empty entry on first use. If creating the SDL texture fails, the
        // entry keeps its null pointer and the next call tries again.
        CachedTexture& c = textures[t->InstanceId()];
        c.lastUsed = frame;
        if (c.texture && c.version == t->Version()) return c.texture;
        int tw = 0, th = 0;
        if (c.texture) SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
        // An SDL texture cannot be resized, so a new size needs a new texture; changed pixels of
        // the same size go into the existing one.
        if (!c.texture || tw != t->Width() || th != t->Height()) {
            if (c.texture) SDL_DestroyTexture(c.texture);
            c.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, t->Width(), t->Height());
            if (!c.texture) return nullptr;
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(c.texture, t->GetFilterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        // SDL wants the top row first; textures keep the bottom row first.
        const auto& px = t->Pixels32();
        upload.resize(px.size());
        const int w = t->Width(), h = t->Height();
        // With h = 4, source row 0 lands in row 3 and source row 3 in row 0.
        for (int row = 0; row < h; ++row)
            std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(row * w), w,
                        upload.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w));
        SDL_UpdateTexture(c.texture, nullptr, upload.data(), w * 4);
        c.version = t->Version();
        return c.texture;
    }

    // Frees copies not asked for in over 300 frames of this Context. DrawScene calls it on every
    // 60th frame, so a texture last used in frame 10 survives frame 300 (290 idle) and goes in
    // frame 360 (350 idle).
    void EvictUnused()
    {
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > 300) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    SDL_Color ToSdl(Color32 c) const { return {c.r, c.g, c.b, c.a}; }

    // Fills a camera's area. Blending is off and alpha is forced to 255, so the fill replaces what
    // was there whatever the colour's own alpha.
    void Clear(const Rect& pixels, const Color& color)
    {
        const Color32 c(color);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        // SDL wants the top edge: in a height of 600, an area from y 100 to 300 starts at row 300.
        SDL_Rect r{int(pixels.x), height - int(pixels.y + pixels.height), int(pixels.width), int(pixels.height)};
        SDL_RenderFillRect(renderer, &r);
    }

    // Draws the commands recorded for one camera, or those without a camera when null is passed.
    // Each command is one geometry call in list order, so later commands paint over earlier ones.
    void DrawUi(const DrawList& list, const Camera* camera, RenderStats& stats)
    {
        const auto& verts = list.Vertices();
        const auto& idx = list.Indices();
        for (const DrawCommand& cmd : list.Commands()) {
            if (cmd.camera != camera || cmd.indexCount == 0) continue;
            SDL_Texture* texture = cmd.texture ? Upload(cmd.texture) : nullptr;
            vertices.clear();
            indices.clear();
            for (std::uint32_t i = 0; i < cmd.indexCount; ++i) {
                const DrawVertex& v = verts[idx[cmd.indexOffset + i]];
                // Indices are expanded into plain vertices. The v coordinate flips along with y
                // because Upload stores the top row first.
                vertices.push_back({{v.position.x, float(height) - v.position.y}, ToSdl(v.color), {v.uv.x, 1.f - v.uv.y}});
            }
            if (cmd.clipped) {
                // Rounds outwards so that partly covered pixels are kept: a clip from 10.4 to 20.2
                // becomes pixels 10 to 21.
                const int x0 = int(std::floor(cmd.clip.x)), x1 = int(std::ceil(cmd.clip.XMax()));
                const int y0 = int(std::floor(cmd.clip.y)), y1 = int(std::ceil(cmd.clip.YMax()));
                SDL_Rect r{x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                if (r.w == 0 || r.h == 0) continue;
                SDL_RenderSetClipRect(renderer, &r);
            }
            SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), nullptr, 0);
            // The clip is renderer state, so it is lifted before the next command can inherit it.
            if (cmd.clipped) SDL_RenderSetClipRect(renderer, nullptr);
            stats.uiTriangles += int(cmd.indexCount / 3);
            ++stats.drawCalls;
        }
    }

    // Flat-shaded meshes of the camera's layers, far to near (no depth buffer).
    void DrawMeshes(const Camera& camera, const Rect& viewport, RenderStats& stats)
    {
        const glm::mat4 view = camera.WorldToCameraMatrix();
        const glm::mat4 viewProj = camera.ProjectionMatrix() * view;
        const glm::vec3 cameraPos = camera.GetTransform()->Position();
        const glm::vec3 cameraForward = camera.GetTransform()->Forward();
        glm::vec3 lightDir;
        Color lightColor;
        MainLight(lightDir, lightColor);
        triangles.clear();
        for (Renderer* r : Renderer::AllRenderers()) {
            auto* meshRenderer = dynamic_cast<MeshRenderer*>(r);
            if (!meshRenderer) continue;
            GameObject* go = r->GetGameObject();
            if (!(camera.CullingMask() & (1 << go->Layer()))) continue;
            const MeshFilter* filter = go->GetComponent<MeshFilter>();
            const Mesh* mesh = filter ? filter->SharedMesh() : nullptr;
            if (!mesh || mesh->vertices.empty()) continue;
            const Material* material = r->SharedMaterial();
            const bool unlit = material && material->Unlit();
            Color base = material ? material->GetColorValue() : Color::White();
            const MaterialPropertyBlock& block = r->PropertyBlock();
            static const int colorId = Shader::PropertyToID("_Color");
            if (block.HasVector(colorId)) base = block.GetColor(colorId);
            const Texture* texture = material ? material->MainTexture() : nullptr;
            const glm::mat4& model = go->GetTransform()->LocalToWorldMatrix();
            const glm::mat4 mvp = viewProj * model;
            clipPositions.resize(mesh->vertices.size());
            for (std::size_t i = 0; i < mesh->vertices.size(); ++i) clipPositions[i] = mvp * glm::vec4(mesh->vertices[i], 1.f);
            const bool hasUv = mesh->uv.size() == mesh->vertices.size() && texture;
            const bool hasColors = mesh->colors32.size() == mesh->vertices.size();
            for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
                int ids[3];
                bool valid = true;
                for (int k = 0; k < 3; ++k) {
                    ids[k] = mesh->triangles[t + static_cast<std::size_t>(k)];
                    valid = valid && ids[k] >= 0 && ids[k] < mesh->VertexCount();
                }
                if (!valid) continue;
                const glm::vec3 w0 = glm::vec3(model * glm::vec4(mesh->vertices[std::size_t(ids[0])], 1.f));
                const glm::vec3 w1 = glm::vec3(model * glm::vec4(mesh->vertices[std::size_t(ids[1])], 1.f));
                const glm::vec3 w2 = glm::vec3(model * glm::vec4(mesh->vertices[std::size_t(ids[2])], 1.f));
                glm::vec3 normal = glm::cross(w1 - w0, w2 - w0);
                const float len = glm::length(normal);
                if (len <= 0.f) continue;
                normal /= len;
                const glm::vec3 toCamera = camera.Orthographic() ? -cameraForward : cameraPos - w0;
                if (glm::dot(normal, toCamera) <= 0.f) continue; // back face
                const float light = unlit ? 1.f : 0.35f + 0.65f * std::max(0.f, glm::dot(normal, -lightDir));
                Color shaded = unlit ? base : base * lightColor * light;
                shaded.a = base.a;
                ClipAndAdd(ids, *mesh, hasUv, hasColors, shaded, texture, viewport);
            }
        }
        std::sort(triangles.begin(), triangles.end(), [](const MeshTriangle& a, const MeshTriangle& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
        });
        std::size_t start = 0;
        while (start < triangles.size()) {
            std::size_t end = start;
            vertices.clear();
            while (end < triangles.size() && triangles[end].texture == triangles[start].texture) {
                vertices.insert(vertices.end(), triangles[end].v, triangles[end].v + 3);
                ++end;
            }
            SDL_RenderGeometry(renderer, Upload(triangles[start].texture), vertices.data(), int(vertices.size()), nullptr, 0);
            ++stats.drawCalls;
            start = end;
        }
        stats.meshTriangles += int(triangles.size());
    }

    // Clips a triangle against the near plane (z > -w) and adds the one or two results.
    void ClipAndAdd(const int ids[3], const Mesh& mesh, bool hasUv, bool hasColors, const Color& shaded,
                    const Texture* texture, const Rect& viewport)
    {
        struct V {
            glm::vec4 clip;
            glm::vec2 uv;
            Color color;
        };
        // Cutting a triangle with one plane leaves at most four corners, which sets the size of
        // out and sv.
        V in[3], out[4];
        for (int k = 0; k < 3; ++k) {
            const auto i = static_cast<std::size_t>(ids[k]);
            in[k].clip = clipPositions[i];
            in[k].uv = hasUv ? mesh.uv[i] : glm::vec2(0.f);
            in[k].color = hasColors ? shaded * Color(mesh.colors32[i]) : shaded;
        }
        // Walks the three edges, keeping each corner in front of the plane and adding a point
        // wherever an edge crosses it. Corner order is preserved. One corner behind gives four
        // points, two behind give three, and all behind give none.
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            const V& a = in[k];
            const V& b = in[(k + 1) % 3];
            const float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
            if (da >= 0.f) out[n++] = a;
            if ((da >= 0.f) != (db >= 0.f)) {
                // With da = 3 and db = -1, t is 0.75, three quarters of the way from a to b. One
                // value is negative and the other is not, so the divisor cannot be zero. Mixing
                // happens before the divide by w, while positions are still linear.
                const float t = da / (da - db);
                out[n++] = {a.clip + (b.clip - a.clip) * t, a.uv + (b.uv - a.uv) * t, Color::LerpUnclamped(a.color, b.color, t)};
            }
        }
        if (n < 3) return;
        SDL_Vertex sv[4];
        float depth = 0.f;
        for (int k = 0; k < n; ++k) {
            // Keeps the divisions below from dividing by exactly zero.
            const float w = out[k].clip.w != 0.f ? out[k].clip.w : 1e-6f;
            const float nx = out[k].clip.x / w, ny = out[k].clip.y / w;
            // Maps -1..1 onto the viewport: nx = 0.5 with x = 100 and width = 800 gives 100 + 0.75
            // * 800 = 700.
            const float sx = viewport.x + (nx + 1.f) * 0.5f * viewport.width;
            const float sy = viewport.y + (ny + 1.f) * 0.5f * viewport.height;
            sv[k] = {{sx, float(height) - sy}, ToSdl(Color32(out[k].color)), {out[k].uv.x, 1.f - out[k].uv.y}};
            depth += out[k].clip.w;
        }
        depth /= float(n);
        triangles.push_back({{sv[0], sv[1], sv[2]}, depth, texture, static_cast<std::uint32_t>(triangles.size())});
        // The four points are split as a fan from the first. Both halves carry the same depth, so
        // the index decides their order.
        if (n == 4) triangles.push_back({{sv[0], sv[2], sv[3]}, depth, texture, static_cast<std::uint32_t>(triangles.size())});
    }

    // Draws one frame of the main view when only is null, or just the given camera. UI that
    // belongs to no camera appears in the main view alone.
    void DrawScene(const DrawList& ui, Camera* only, RenderStats& stats)
    {
        ++frame;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderClear(renderer);
        std::vector<Camera*>& cams = SortedCameras(only);
        for (Camera* cam : cams) {
            const Rect viewport = cam->PixelRect();
            // With other clear flags a camera draws over what the cameras before it left.
            if (cam->ClearFlags() == CameraClearFlags::SolidColor || cam->ClearFlags() == CameraClearFlags::Skybox)
                Clear(viewport, cam->BackgroundColor());
            // Clear turns blending off, and geometry without a texture follows this renderer
            // setting, so it is switched on again for each camera.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            DrawMeshes(*cam, viewport, stats);
            DrawUi(ui, cam, stats);
            ++stats.cameras;
        }
        if (!only) DrawUi(ui, nullptr, stats);
        if (frame % 60 == 0) EvictUnused();
    }

    std::vector<Camera*> sortedCameras;
    std::vector<Camera*>& SortedCameras(Camera* only)
    {
        CamerasByDepth(only, sortedCameras);
        return sortedCameras;
    }

    // Reads the whole frame and turns it bottom row first, the order textures keep, so the result
    // can go straight into StorePixels.
    std::vector<Color32> Read() const
    {
        std::vector<Color32> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::vector<Color32> top(out.size());
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, top.data(), width * 4);
        for (int row = 0; row < height; ++row)
            std::copy_n(top.begin() + static_cast<std::ptrdiff_t>(row * width), width,
                        out.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * width));
        return out;
    }
};

void RenderWithActive(Camera& camera)
{
    if (g_active) g_active->RenderCameraToTexture(camera);
}

// Says once per process why frames are drawn in software, in one line.
void SayNoOpenGl(const std::string& why)
{
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "render: no OpenGL context (%s); drawing with the software renderer instead\n", why.c_str());
}

// Mesa keeps what it allocates while making a context and compiling its shaders (option tables,
// caches) for the process, from libraries that it unloads before a leak check runs, which can
// then not tell them apart by name: the leak checker looks away during OpenGL calls only.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

void SetGlAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

struct RenderBackend::Impl {
    Context main; // the software path, when there is no OpenGL
    std::map<std::pair<int, int>, std::unique_ptr<Context>> offscreen; // render-texture targets by size
    DrawList ui;
    bool videoStarted = false;
    // The OpenGL path: a context on the window, or on a hidden window of the offscreen driver.
    std::unique_ptr<GlRenderer> gl;
    SDL_Window* glWindow = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsGlWindow = false;
    std::vector<Color32> pixels;

    void MakeCurrent() const
    {
        if (context) SDL_GL_MakeCurrent(glWindow, context);
    }

    // A context on `window` (made with SDL_WINDOW_OPENGL); false with the reason.
    bool StartGl(SDL_Window* window, int width, int height, std::string& why)
    {
        const DriverAllocations quiet;
        glWindow = window;
        context = SDL_GL_CreateContext(window);
        if (!context) {
            why = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        gl = std::make_unique<GlRenderer>();
        if (!gl->Init(width, height, why)) {
            StopGl();
            return false;
        }
        return true;
    }

    void StopGl()
    {
        const DriverAllocations quiet;
        if (context) {
            SDL_GL_MakeCurrent(glWindow, context);
            gl.reset();
            SDL_GL_MakeCurrent(nullptr, nullptr);
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        gl.reset();
        if (ownsGlWindow && glWindow) SDL_DestroyWindow(glWindow);
        glWindow = nullptr;
        ownsGlWindow = false;
    }

    // OpenGL on SDL's offscreen driver (or the driver SDL_VIDEODRIVER names); false with the reason.
    // The video subsystem stays up once started: starting and stopping Mesa's EGL for every back
    // end (each test makes one) costs time and leaves the driver's caches behind.
    bool StartOffscreenGl(int width, int height, std::string& why)
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* driver = std::getenv("SDL_VIDEODRIVER");
            const bool chosen = driver && *driver;
            if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            const DriverAllocations quiet;
            const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
            if (!chosen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            if (started != 0) {
                why = std::string("no video driver: ") + SDL_GetError();
                return false;
            }
        }
        SetGlAttributes();
        SDL_Window* window = nullptr;
        {
            const DriverAllocations quiet;
            window = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        if (!window) {
            why = SDL_GetError();
            return false;
        }
        ownsGlWindow = true;
        if (!StartGl(window, width, height, why)) return false;
        return true;
    }

    ~Impl() { StopGl(); }
};

std::unique_ptr<RenderBackend> RenderBackend::CreateOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0) {
        Log::Error("RenderBackend::CreateOffscreen: the size must be positive.");
        return nullptr;
    }
    std::unique_ptr<RenderBackend> backend(new RenderBackend());
    if (!backend->Init(width, height, nullptr)) return nullptr;
    return backend;
}

std::unique_ptr<RenderBackend> RenderBackend::CreateSoftwareOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0) {
        Log::Error("RenderBackend::CreateSoftwareOffscreen: the size must be positive.");
        return nullptr;
    }
    std::unique_ptr<RenderBackend> backend(new RenderBackend());
    backend->_softwareOnly = true;
    if (!backend->Init(width, height, nullptr)) return nullptr;
    return backend;
}

std::unique_ptr<RenderBackend> RenderBackend::CreateWindowed(const std::string& title, int width, int height)
{
    // Without a display server SDL's video start-up only fails, after loading driver libraries.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(driver && *driver)) {
        Log::Error("RenderBackend::CreateWindowed: no display.");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("RenderBackend::CreateWindowed: no display: ") + SDL_GetError());
        return nullptr;
    }
    SetGlAttributes();
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    if (!window) {
        Log::Error(std::string("RenderBackend::CreateWindowed: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<RenderBackend> backend(new RenderBackend());
    backend->_window = window;
    if (!backend->Init(width, height, window)) return nullptr;
    backend->_impl->videoStarted = true;
    return backend;
}

bool RenderBackend::Init(int width, int height, void* window)
{
    _impl = std::make_unique<Impl>();
    _width = width;
    _height = height;
    Context& c = _impl->main;
    std::string why;
    if (window) {
        int w = width, h = height;
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
        if (_impl->StartGl(static_cast<SDL_Window*>(window), w > 0 ? w : width, h > 0 ? h : height, why)) {
            SDL_GL_SetSwapInterval(1);
            _width = w > 0 ? w : width;
            _height = h > 0 ? h : height;
        } else {
            SayNoOpenGl(why);
        }
    } else if (!_softwareOnly) {
        if (!_impl->StartOffscreenGl(width, height, why)) {
            _impl->StopGl();
            SayNoOpenGl(why);
        }
    }
    if (_impl->gl) {
        // Drawn by OpenGL: no software renderer.
    } else if (window) {
        c.renderer = SDL_CreateRenderer(static_cast<SDL_Window*>(window), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!c.renderer) c.renderer = SDL_CreateRenderer(static_cast<SDL_Window*>(window), -1, SDL_RENDERER_SOFTWARE);
        c.width = width;
        c.height = height;
        if (!c.renderer) {
            Log::Error(std::string("RenderBackend: cannot make a renderer: ") + SDL_GetError());
            return false;
        }
    } else if (!c.CreateOffscreen(width, height)) {
        Log::Error(std::string("RenderBackend: cannot make a software surface: ") + SDL_GetError());
        return false;
    }
    if (c.renderer) SDL_SetRenderDrawBlendMode(c.renderer, SDL_BLENDMODE_BLEND);
    Screen::SetResolution(_width, _height);
    g_active = this;
    Camera::SetRenderHandler(&RenderWithActive);
    return true;
}

RenderBackend::~RenderBackend()
{
    // The hook and listeners capture this, so they are removed before anything they use is torn
    // down.
    if (_hook) Engine::RemoveHook(_hook);
    if (_resetListener) Engine::ResetEvent().Remove(_resetListener);
    if (_quitListener) Application::Quitting().Remove(_quitListener);
    // A newer backend may have taken over, in which case its handler stays registered.
    if (g_active == this) {
        g_active = nullptr;
        Camera::SetRenderHandler(nullptr);
    }
    // Read before the reset because the flag lives in Impl. The renderer must go before its
    // window, and the video subsystem last.
    const bool video = _impl && _impl->videoStarted;
    _impl.reset();
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RenderBackend* RenderBackend::Active() { return g_active; }

bool RenderBackend::UsesOpenGl() const { return _impl && _impl->gl != nullptr; }

void RenderBackend::RenderFrame()
{
    if (_impl->gl) {
        _impl->MakeCurrent();
        if (_window) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
            if (w > 0 && h > 0 && (w != _width || h != _height)) {
                _width = w;
                _height = h;
                _impl->gl->Resize(w, h);
                Screen::SetResolution(w, h);
            }
        }
        _stats = {};
        DrawListSource::Build(_impl->ui);
        const DriverAllocations quiet;
        _impl->gl->DrawFrame(_impl->ui, _stats);
        return;
    }
    if (_window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_impl->main.renderer, &w, &h);
        if (w > 0 && h > 0 && (w != _width || h != _height)) {
            _width = _impl->main.width = w;
            _height = _impl->main.height = h;
            Screen::SetResolution(w, h);
        }
    }
    _stats = {};
    DrawListSource::Build(_impl->ui);
    _impl->main.DrawScene(_impl->ui, nullptr, _stats);
}

void RenderBackend::RenderCameraToTexture(Camera& camera)
{
    RenderTexture* target = camera.TargetTexture();
    if (!target || target->Width() <= 0 || target->Height() <= 0) return;
    if (_impl->gl) {
        _impl->MakeCurrent();
        DrawListSource::Build(_impl->ui);
        std::vector<Color32> pixels;
        {
            const DriverAllocations quiet;
            _impl->gl->DrawCameraToTexture(camera, _impl->ui, pixels);
        }
        if (!pixels.empty()) target->StorePixels(std::move(pixels));
        return;
    }
    auto& slot = _impl->offscreen[{target->Width(), target->Height()}];
    if (!slot) {
        slot = std::make_unique<Context>();
        if (!slot->CreateOffscreen(target->Width(), target->Height())) {
            slot.reset();
            return;
        }
        SDL_SetRenderDrawBlendMode(slot->renderer, SDL_BLENDMODE_BLEND);
    }
    RenderStats stats;
    DrawListSource::Build(_impl->ui);
    slot->DrawScene(_impl->ui, &camera, stats);
    target->StorePixels(slot->Read());
}

void RenderBackend::Present()
{
    if (!_window) return;
    if (_impl->gl) {
        _impl->MakeCurrent();
        _impl->gl->BlitToDefault(_width, _height);
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
    } else {
        SDL_RenderPresent(_impl->main.renderer);
    }
    // The window's events for the next frame's input, and the platform's text input on only
    // while a field has the focus.
    SdlInput::SyncTextEntry();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &windowWidth, &windowHeight);
    SdlViewport viewport;
    viewport.windowSize = {static_cast<float>(windowWidth > 0 ? windowWidth : _width),
                           static_cast<float>(windowHeight > 0 ? windowHeight : _height)};
    viewport.pixelSize = {static_cast<float>(_width), static_cast<float>(_height)};
    if (SdlInput::Pump(viewport)) Application::Quit();
}

std::vector<Color32> RenderBackend::ReadPixels() const
{
    if (_impl->gl) {
        _impl->MakeCurrent();
        std::vector<Color32> out;
        _impl->gl->ReadFrame(out);
        return out;
    }
    return _impl->main.Read();
}

Color32 RenderBackend::ReadPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    if (_impl->gl) {
        _impl->MakeCurrent();
        return _impl->gl->ReadPixel(x, y);
    }
    Color32 c;
    SDL_Rect r{x, _height - 1 - y, 1, 1};
    SDL_RenderReadPixels(_impl->main.renderer, &r, SDL_PIXELFORMAT_ABGR8888, &c, 4);
    return c;
}

bool RenderBackend::SaveScreenshot(const std::filesystem::path& file) const
{
    std::vector<Color32> top(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    if (_impl->gl) {
        // The frame comes bottom row first; a PNG starts at the top.
        _impl->MakeCurrent();
        _impl->gl->ReadFrame(_impl->pixels);
        for (int row = 0; row < _height; ++row)
            std::copy_n(_impl->pixels.begin() + static_cast<std::ptrdiff_t>(row) * _width, _width,
                        top.begin() + static_cast<std::ptrdiff_t>(_height - 1 - row) * _width);
    } else if (SDL_RenderReadPixels(_impl->main.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, top.data(), _width * 4) != 0) {
        Log::Error(std::string("RenderBackend::SaveScreenshot: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    for (auto& p : top) p.a = 255; // a screenshot is opaque
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(top.data(), _width, _height, 32, _width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    const bool ok = ImageFile::SavePng(surface, file.string().c_str());
    if (!ok) Log::Error("RenderBackend::SaveScreenshot: cannot write '" + file.string() + "': " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

// The hook and reset listener are installed once; later calls only change everyFrame.
void RenderBackend::AttachToFrameLoop(bool everyFrame)
{
    _everyFrame = everyFrame;
    if (_attached) return;
    _attached = true;
    InstallHook();
    _resetListener = Engine::ResetEvent().Add([this] {
        Screen::SetResolution(_width, _height);
        InstallHook();
    });
}

void RenderBackend::InstallHook()
{
    // Engine::Reset drops every hook; the listener puts this one back.
    _hook = Engine::AddHook(FramePhase::Render, [this] { OnRenderPhase(); }, 100);
}

// A frame of zero or less means the next one. The picture is taken in OnRenderPhase, so the
// backend must be attached to the frame loop.
void RenderBackend::RequestScreenshot(std::filesystem::path file, long long frame)
{
    _screenshotFile = std::move(file);
    _screenshotFrame = frame > 0 ? frame : Time::FrameCount() + 1;
    _screenshotDone = false;
}

// The frame of -1 keeps OnRenderPhase from taking this picture early; the quit listener draws a
// fresh frame and saves that. A repeated call replaces the earlier listener.
void RenderBackend::ScreenshotAtQuit(std::filesystem::path file)
{
    if (_quitListener) Application::Quitting().Remove(_quitListener);
    _screenshotFile = std::move(file);
    _screenshotFrame = -1;
    _screenshotDone = false;
    _quitListener = Application::Quitting().Add([this] {
        if (_screenshotDone) return;
        RenderFrame();
        SaveScreenshot(_screenshotFile);
        _screenshotDone = true;
    });
}

// Without everyFrame, only a frame with a screenshot due is drawn. The test uses >=, so a
// requested frame already past is taken at the next render phase.
void RenderBackend::OnRenderPhase()
{
    const bool shot = !_screenshotFile.empty() && !_screenshotDone && _screenshotFrame > 0 && Time::FrameCount() >= _screenshotFrame;
    if (!_everyFrame && !shot) return;
    RenderFrame();
    if (shot) {
        // Saved before Present, since the back buffer's contents cannot be relied on afterwards.
        SaveScreenshot(_screenshotFile);
        _screenshotDone = true;
    }
    Present();
}

} // namespace engine
