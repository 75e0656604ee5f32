#include "engine/render/GlRenderer.h"

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Each way of shading is a program of its own (SHADING 0 unlit, 1 lit by its normals, 2 a round
// sprite, 3 lit flat for a mesh without normals; TEXTURED; FOG): the software rasteriser runs
// every instruction of a shader for every pixel, both sides of a branch included, and sets up
// every varying of every triangle on the drawing thread. So the light of a mesh with normals is
// worked out per vertex (diffuse only: across a triangle it varies as smoothly as the facing
// does), and the world position is carried only where a pixel needs it.
//
// Lit: (1 - mix) + mix * (shadow .. light by the facing) + environment, which with the defaults
// (mix 0.65, black shadow, white light, no environment) is 0.35 in the shade and 1 facing the
// light.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uShadowColor;
uniform vec3 uEnvColor;
uniform float uMix;
#if SHADING == 3 || FOG
out vec3 vWorld;
#endif
#if TEXTURED || SHADING == 2
out vec2 vUv;
#endif
out vec4 vColor;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
#if SHADING == 3 || FOG
    vWorld = world.xyz;
#endif
#if TEXTURED || SHADING == 2
    vUv = aUv;
#endif
    vec4 c = uColor * aColor;
#if SHADING == 1
    vec3 n = uNormalMat * aNormal;
    float len2 = dot(n, n);
    float facing = len2 > 1e-20 ? max(dot(n, -uLightDir), 0.0) * inversesqrt(len2) : 0.0;
    c.rgb *= (1.0 - uMix) + uMix * mix(uShadowColor, uLightColor, facing) + uEnvColor;
#endif
    vColor = c;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kFragmentShader = R"(
#if SHADING == 3 || FOG
in vec3 vWorld;
#endif
#if TEXTURED || SHADING == 2
in vec2 vUv;
#endif
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uShadowColor;
uniform vec3 uEnvColor;
uniform float uMix;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uOrtho;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main()
{
    vec4 c = vColor;
#if TEXTURED
    c *= texture(uTex, vUv);
#endif
#if SHADING == 2
    vec2 d = vUv * 2.0 - 1.0;
    c.a *= clamp((1.0 - dot(d, d)) * 3.0, 0.0, 1.0);
#endif
#if SHADING == 3
    // Flat, from the screen-space slope of the surface, turned towards the camera.
    vec3 toCamera = uOrtho == 1 ? -uCameraForward : uCameraPos - vWorld;
    vec3 n = cross(dFdx(vWorld), dFdy(vWorld));
    if (dot(n, toCamera) < 0.0) n = -n;
    float facing = max(dot(normalize(n), -uLightDir), 0.0);
    c.rgb *= (1.0 - uMix) + uMix * mix(uShadowColor, uLightColor, facing) + uEnvColor;
#endif
#if FOG
    float f = clamp((uFog.z - length(vWorld - uCameraPos)) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, f);
#endif
    oColor = c;
}
)";

const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");
const int kShadowColorId = Shader::PropertyToID("_ShadowColor");
const int kEnvColorId = Shader::PropertyToID("_EnvColor");
const int kDirectionalMixId = Shader::PropertyToID("_DirectionalMix");
const int kFogEnabledId = Shader::PropertyToID("_FogEnabled");
const int kFogColorId = Shader::PropertyToID("_FogColor");
const int kFogRangeId = Shader::PropertyToID("_FogRange");

// A texture left unused this many frames is given back.
constexpr std::int64_t kEvictAfterFrames = 300;

// The material's colour, or the property block's when it sets one.
Color BaseColor(const MeshRenderer& r)
{
    const MaterialPropertyBlock& block = r.PropertyBlock();
    if (block.HasVector(kColorId)) return block.GetColor(kColorId);
    const Material* material = r.SharedMaterial();
    return material ? material->GetColorValue() : Color::White();
}

bool SeeThrough(const MeshRenderer& r)
{
    if (BaseColor(r).a < 0.999f) return true;
    const Material* material = r.SharedMaterial();
    return material && material->ShaderName().find("Transparent") != std::string::npos;
}

// Whether a mesh's bounds lie wholly beyond one side of the view: the rasteriser's vertex work is
// done on the calling thread, so a long level's meshes out of sight would cost frame time.
bool OutsideTheView(const Bounds& bounds, const glm::mat4& mvp)
{
    if (bounds.extents == glm::vec3(0.f)) return false; // bounds never computed
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = bounds.center + bounds.extents * glm::vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        const glm::vec4 c = mvp * glm::vec4(corner, 1.f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

bool SeenBy(const Camera& camera, const GameObject* go)
{
    return (camera.CullingMask() & (1 << go->Layer())) != 0;
}

} // namespace

void MainLight(glm::vec3& direction, Color& color)
{
    direction = glm::normalize(glm::vec3(0.3f, -1.f, 0.5f));
    color = Color::White();
    for (const Light* l : Light::AllLights()) {
        if (l->Type() != LightType::Directional) continue;
        direction = l->GetTransform()->Forward();
        color = l->GetColor() * l->Intensity();
        return;
    }
}

void CamerasByDepth(Camera* only, std::vector<Camera*>& out)
{
    out.clear();
    if (only) {
        out.push_back(only);
        return;
    }
    for (Camera* c : Camera::AllCameras())
        if (!c->TargetTexture()) out.push_back(c);
    // Few cameras: an insertion sort keeps equal depths in enabling order without a buffer.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->Depth() < out[j - 1]->Depth(); --j) std::swap(out[j], out[j - 1]);
}

// The values every draw of one camera's pass shares.
struct GlRenderer::Frame {
    const Camera* camera = nullptr;
    glm::mat4 viewProj{1.f};
    glm::vec3 position{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    glm::vec3 right{1.f, 0.f, 0.f};
    glm::vec3 up{0.f, 1.f, 0.f};
    bool orthographic = false;
    // Pixels that one unit covers one unit in front of the camera (at any distance, orthographic).
    float pixelsPerUnit = 0.f;
};

GlRenderer::~GlRenderer()
{
    if (!_gl.DeleteProgram) return;
    for (auto& [id, m] : _meshes) {
        _gl.DeleteVertexArrays(1, &m.vao);
        _gl.DeleteBuffers(1, &m.vbo);
        _gl.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : _textures) _gl.DeleteTextures(1, &t.id);
    for (auto& [size, t] : _textureTargets) FreeTarget(t);
    FreeTarget(_main);
    const unsigned vaos[] = {_streamVao, _uiVao};
    const unsigned buffers[] = {_streamVbo, _streamIbo, _uiVbo, _uiIbo};
    _gl.DeleteVertexArrays(2, vaos);
    _gl.DeleteBuffers(4, buffers);
    if (_white) _gl.DeleteTextures(1, &_white);
    for (const Program& p : _programs)
        if (p.id) _gl.DeleteProgram(p.id);
}

bool GlRenderer::Init(int width, int height, std::string& error)
{
    const char* missing = nullptr;
    if (!gl::Load(_gl, missing)) {
        error = std::string("the OpenGL driver lacks ") + missing;
        return false;
    }
    auto compile = [&](GLenum kind, const std::string& header, const char* body) -> unsigned {
        const unsigned shader = _gl.CreateShader(kind);
        const char* parts[] = {header.c_str(), body};
        _gl.ShaderSource(shader, 2, parts, nullptr);
        _gl.CompileShader(shader);
        GLint ok = 0;
        _gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            _gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string("a shader does not compile: ") + log;
            _gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    for (int v = 0; v < kVariants; ++v) {
        const std::string header = "#version 330 core\n#define SHADING " + std::to_string(v / 4) +
                                   "\n#define TEXTURED " + std::to_string(v / 2 % 2) + "\n#define FOG " +
                                   std::to_string(v % 2) + "\n";
        const unsigned vs = compile(GL_VERTEX_SHADER, header, kVertexShader);
        const unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, header, kFragmentShader) : 0;
        if (!vs || !fs) {
            if (vs) _gl.DeleteShader(vs);
            return false;
        }
        Program& p = _programs[v];
        p.id = _gl.CreateProgram();
        _gl.AttachShader(p.id, vs);
        _gl.AttachShader(p.id, fs);
        _gl.LinkProgram(p.id);
        _gl.DeleteShader(vs);
        _gl.DeleteShader(fs);
        GLint linked = 0;
        _gl.GetProgramiv(p.id, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[1024] = {};
            _gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
            error = std::string("the shader does not link: ") + log;
            return false;
        }
        // A uniform a variant does not use reads as -1, which OpenGL ignores.
        auto at = [&](const char* name) { return _gl.GetUniformLocation(p.id, name); };
        p.u = {at("uViewProj"), at("uModel"),     at("uNormalMat"),  at("uColor"),       at("uTex"),
               at("uLightDir"), at("uLightColor"), at("uShadowColor"), at("uEnvColor"), at("uMix"),
               at("uCameraPos"), at("uCameraForward"), at("uOrtho"), at("uFog"),        at("uFogColor")};
        _gl.UseProgram(p.id);
        _gl.Uniform1i(p.u.tex, 0);
    }
    _current = -1;

    const Color32 white(255, 255, 255, 255);
    _gl.GenTextures(1, &_white);
    _gl.BindTexture(GL_TEXTURE_2D, _white);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The stream and the UI list keep their own vertex layouts.
    auto layout = [&](unsigned& vao, unsigned& vbo, unsigned& ibo, bool ui) {
        _gl.GenVertexArrays(1, &vao);
        _gl.GenBuffers(1, &vbo);
        _gl.GenBuffers(1, &ibo);
        _gl.BindVertexArray(vao);
        _gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        DescribeVertices(ui);
        _gl.BindVertexArray(0);
    };
    layout(_streamVao, _streamVbo, _streamIbo, false);
    layout(_uiVao, _uiVbo, _uiIbo, true);

    if (!MakeTarget(_main, width, height)) {
        error = "cannot make a frame target of that size";
        return false;
    }
    const GLenum glError = _gl.GetError();
    if (glError != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(glError) + " while setting up";
        return false;
    }
    return true;
}

void GlRenderer::DescribeVertices(bool ui)
{
    auto attribute = [&](GLuint at, GLint n, GLenum type, std::size_t stride, std::size_t offset) {
        _gl.EnableVertexAttribArray(at);
        _gl.VertexAttribPointer(at, n, type, type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                                reinterpret_cast<void*>(offset));
    };
    if (ui) {
        // No normal: the attribute reads as zero.
        attribute(0, 2, GL_FLOAT, sizeof(DrawVertex), offsetof(DrawVertex, position));
        attribute(2, 2, GL_FLOAT, sizeof(DrawVertex), offsetof(DrawVertex, uv));
        attribute(3, 4, GL_UNSIGNED_BYTE, sizeof(DrawVertex), offsetof(DrawVertex, color));
    } else {
        attribute(0, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
        attribute(1, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, normal));
        attribute(2, 2, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, uv));
        attribute(3, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, color));
    }
}

void GlRenderer::Stream(unsigned target, std::size_t& size, const void* data, std::size_t bytes, std::size_t capacity)
{
    // The buffer only grows (to its list's capacity), so a steady frame reallocates nothing.
    if (bytes > size) {
        size = capacity;
        _gl.BufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    }
    _gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

bool GlRenderer::MakeTarget(Target& t, int width, int height)
{
    FreeTarget(t);
    t.width = width;
    t.height = height;
    _gl.GenFramebuffers(1, &t.fbo);
    _gl.GenRenderbuffers(1, &t.color);
    _gl.GenRenderbuffers(1, &t.depth);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, t.color);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    return _gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlRenderer::FreeTarget(Target& t)
{
    if (t.fbo) _gl.DeleteFramebuffers(1, &t.fbo);
    if (t.color) _gl.DeleteRenderbuffers(1, &t.color);
    if (t.depth) _gl.DeleteRenderbuffers(1, &t.depth);
    t = {};
}

void GlRenderer::Resize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == _main.width && height == _main.height)) return;
    if (!MakeTarget(_main, width, height)) Log::Error("GlRenderer::Resize: cannot make a frame target of that size.");
}

GlRenderer::Target* GlRenderer::TargetOfSize(int width, int height)
{
    Target& t = _textureTargets[{width, height}];
    if (!t.fbo && !MakeTarget(t, width, height)) {
        FreeTarget(t);
        _textureTargets.erase({width, height});
        return nullptr;
    }
    return &t;
}

void GlRenderer::DrawFrame(const DrawList& ui, RenderStats& stats)
{
    _uploads = 0;
    DrawCameras(_main, nullptr, ui, stats);
    stats.uploads = _uploads;
}

void GlRenderer::DrawCameraToTexture(Camera& camera, const DrawList& ui, std::vector<Color32>& out)
{
    const RenderTexture* texture = camera.TargetTexture();
    Target* target = texture ? TargetOfSize(texture->Width(), texture->Height()) : nullptr;
    if (!target) return;
    RenderStats stats;
    DrawCameras(*target, &camera, ui, stats);
    out.resize(static_cast<std::size_t>(target->width) * static_cast<std::size_t>(target->height));
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    _gl.ReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

void GlRenderer::DrawCameras(const Target& target, Camera* only, const DrawList& ui, RenderStats& stats)
{
    ++_frame;
    _gl.BindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    _gl.Viewport(0, 0, target.width, target.height);
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl.DepthMask(GL_TRUE);
    _gl.ClearColor(0.f, 0.f, 0.f, 1.f);
    _gl.ClearDepth(1.0);
    _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _current = -1;
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Front faces wind clockwise on screen: the transforms are left-handed.
    _gl.FrontFace(GL_CW);
    _gl.CullFace(GL_BACK);
    _gl.DepthFunc(GL_LEQUAL);
    SetLightUniforms();
    _uiUploaded = nullptr;

    CamerasByDepth(only, _cameras);
    for (Camera* camera : _cameras) DrawCamera(*camera, target, ui, stats);
    if (!only) DrawUi(ui, nullptr, target, stats);
    if (_frame % 60 == 0) EvictUnused();
}

void GlRenderer::SetLightUniforms()
{
    MainLight(_light.direction, _light.color);
    _light.shadow = Shader::HasGlobalVector(kShadowColorId) ? Shader::GetGlobalVector(kShadowColorId) : glm::vec4(0.f);
    _light.env = Shader::HasGlobalVector(kEnvColorId) ? Shader::GetGlobalVector(kEnvColorId) : glm::vec4(0.f);
    _light.mix = Shader::HasGlobalFloat(kDirectionalMixId) ? Shader::GetGlobalFloat(kDirectionalMixId) : 0.65f;
    ++_lightStamp;
}

void GlRenderer::BeginPass(const glm::mat4& viewProj, const Frame* f)
{
    _pass.viewProj = viewProj;
    _pass.fog = false;
    if (f) {
        _pass.position = f->position;
        _pass.forward = f->forward;
        _pass.orthographic = f->orthographic;
        _pass.fog = Shader::GetGlobalFloat(kFogEnabledId) > 0.5f;
        const glm::vec4 range = Shader::GetGlobalVector(kFogRangeId);
        _pass.fogRange = glm::vec2(range.x, range.y);
        _pass.fogColor =
            Shader::HasGlobalVector(kFogColorId) ? glm::vec3(Shader::GetGlobalVector(kFogColorId)) : glm::vec3(1.f);
    }
    ++_passStamp;
}

const GlRenderer::Uniforms& GlRenderer::Use(int variant)
{
    Program& p = _programs[variant];
    if (_current != variant) {
        _current = variant;
        _gl.UseProgram(p.id);
    }
    // A program takes the light and the pass's values when it is first used in a pass, not
    // every program at every pass.
    if (p.lightStamp != _lightStamp) {
        p.lightStamp = _lightStamp;
        const Light& l = _light;
        _gl.Uniform3f(p.u.lightDir, l.direction.x, l.direction.y, l.direction.z);
        _gl.Uniform3f(p.u.lightColor, l.color.r, l.color.g, l.color.b);
        _gl.Uniform3f(p.u.shadowColor, l.shadow.x, l.shadow.y, l.shadow.z);
        _gl.Uniform3f(p.u.envColor, l.env.x, l.env.y, l.env.z);
        _gl.Uniform1f(p.u.mix, l.mix);
    }
    if (p.passStamp != _passStamp) {
        p.passStamp = _passStamp;
        const Pass& f = _pass;
        _gl.UniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
        _gl.Uniform3f(p.u.cameraPos, f.position.x, f.position.y, f.position.z);
        _gl.Uniform3f(p.u.cameraForward, f.forward.x, f.forward.y, f.forward.z);
        _gl.Uniform1i(p.u.ortho, f.orthographic ? 1 : 0);
        _gl.Uniform4f(p.u.fog, 1.f, f.fogRange.x, f.fogRange.y, 0.f);
        _gl.Uniform3f(p.u.fogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
    }
    return p.u;
}

const GlRenderer::Uniforms& GlRenderer::Use(Shading shading, bool textured, bool fog)
{
    return Use((static_cast<int>(shading) * 2 + (textured ? 1 : 0)) * 2 + (fog && _pass.fog ? 1 : 0));
}

void GlRenderer::DrawCamera(Camera& camera, const Target& target, const DrawList& ui, RenderStats& stats)
{
    const Rect vp = camera.PixelRect();
    const int x0 = int(std::floor(vp.x)), y0 = int(std::floor(vp.y));
    const int w = std::max(0, int(std::ceil(vp.XMax())) - x0), h = std::max(0, int(std::ceil(vp.YMax())) - y0);
    ++stats.cameras;
    if (w == 0 || h == 0) return;
    _gl.Viewport(x0, y0, w, h);
    _gl.Enable(GL_SCISSOR_TEST);
    _gl.Scissor(x0, y0, w, h);
    const CameraClearFlags clear = camera.ClearFlags();
    if (clear == CameraClearFlags::SolidColor || clear == CameraClearFlags::Skybox) {
        const Color& c = camera.BackgroundColor();
        _gl.ClearColor(c.r, c.g, c.b, 1.f);
        _gl.DepthMask(GL_TRUE);
        _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (clear == CameraClearFlags::Depth) {
        _gl.DepthMask(GL_TRUE);
        _gl.Clear(GL_DEPTH_BUFFER_BIT);
    }

    Frame f;
    f.camera = &camera;
    f.viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const Transform* t = camera.GetTransform();
    f.position = t->Position();
    f.forward = t->Forward();
    f.right = t->Right();
    f.up = t->Up();
    f.orthographic = camera.Orthographic();
    f.pixelsPerUnit = std::abs(camera.ProjectionMatrix()[1][1]) * 0.5f * float(h);
    BeginPass(f.viewProj, &f);

    // Opaque meshes first, near to far, so that the depth test spares the shading of what lies
    // behind; the see-through ones wait for the sort.
    _deferred.clear();
    _opaque.clear();
    for (Renderer* r : Renderer::AllRenderers()) {
        auto* meshRenderer = dynamic_cast<MeshRenderer*>(r);
        if (!meshRenderer || !SeenBy(camera, r->GetGameObject())) continue;
        Deferred d;
        d.sortingOrder = r->SortingOrder();
        d.depth = glm::dot(r->GetTransform()->Position() - f.position, f.forward);
        d.renderer = meshRenderer;
        if (SeeThrough(*meshRenderer)) {
            d.index = static_cast<std::uint32_t>(_deferred.size());
            _deferred.push_back(d);
        } else {
            d.index = static_cast<std::uint32_t>(_opaque.size());
            _opaque.push_back(d);
        }
    }
    std::sort(_opaque.begin(), _opaque.end(), [](const Deferred& a, const Deferred& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.index < b.index;
    });
    _gl.Enable(GL_DEPTH_TEST);
    _gl.DepthMask(GL_TRUE);
    _gl.Disable(GL_BLEND);
    for (const Deferred& d : _opaque) DrawMesh(d.renderer, f, stats);

    BuildEffects(f);
    std::sort(_deferred.begin(), _deferred.end(), [](const Deferred& a, const Deferred& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });
    _gl.Enable(GL_BLEND);
    _gl.DepthMask(GL_FALSE);
    const glm::mat4 identity(1.f);
    const glm::mat3 identity3(1.f);
    for (const Deferred& d : _deferred) {
        if (d.renderer) {
            DrawMesh(d.renderer, f, stats);
            continue;
        }
        _gl.Disable(GL_CULL_FACE);
        _gl.BindVertexArray(_streamVao);
        const Uniforms& u = Use(d.shading, d.texture != nullptr, true);
        _gl.UniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
        _gl.UniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
        _gl.Uniform4f(u.color, 1.f, 1.f, 1.f, 1.f);
        _gl.BindTexture(GL_TEXTURE_2D, d.texture ? Upload(d.texture) : _white);
        _gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
    _gl.DepthMask(GL_TRUE);
    _gl.Disable(GL_DEPTH_TEST);
    _gl.Disable(GL_CULL_FACE);

    _gl.Viewport(0, 0, target.width, target.height);
    _gl.Disable(GL_SCISSOR_TEST);
    DrawUi(ui, &camera, target, stats);
}

void GlRenderer::DrawMesh(const void* meshRenderer, const Frame& f, RenderStats& stats)
{
    const auto* r = static_cast<const MeshRenderer*>(meshRenderer);
    const GameObject* go = r->GetGameObject();
    const MeshFilter* filter = go->GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->SharedMesh() : nullptr;
    if (!mesh || mesh->vertices.empty()) return;
    const Material* material = r->SharedMaterial();
    const Color base = BaseColor(*r);
    const MaterialPropertyBlock& block = r->PropertyBlock();
    const Texture* texture = block.GetTexture(kMainTexId);
    if (!texture && material) texture = material->MainTexture();
    const glm::mat4& model = go->GetTransform()->LocalToWorldMatrix();
    const glm::mat4 mvp = f.viewProj * model;
    if (OutsideTheView(mesh->GetBounds(), mvp)) return;
    // Small on screen, a round primitive is drawn from fewer triangles: the software rasteriser
    // pays for every one of them on the drawing thread.
    const float w = (mvp * glm::vec4(mesh->GetBounds().center, 1.f)).w;
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    if (w > 1e-4f) mesh = &Mesh::DetailFor(*mesh, scale * f.pixelsPerUnit / w);
    GpuMesh* gpu = Upload(*mesh);
    if (!gpu || gpu->indexCount == 0) return;
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirrored transform turns the winding round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
    if (mesh->cullBackFaces) {
        _gl.Enable(GL_CULL_FACE);
        _gl.FrontFace(mirrored ? GL_CCW : GL_CW);
    } else {
        _gl.Disable(GL_CULL_FACE);
    }
    const bool textured = texture && mesh->uv.size() == mesh->vertices.size();
    // An unlit material (a sky, a backdrop) keeps its own colour: no light and no fog.
    const bool unlit = material && material->Unlit();
    const Shading shading = unlit                                           ? Shading::Unlit
                            : mesh->normals.size() == mesh->vertices.size() ? Shading::Lit
                                                                            : Shading::LitFlat;
    const Uniforms& u = Use(shading, textured, !unlit);
    _gl.UniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    _gl.UniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    _gl.Uniform4f(u.color, base.r, base.g, base.b, base.a);
    _gl.BindTexture(GL_TEXTURE_2D, textured ? Upload(texture) : _white);
    _gl.BindVertexArray(gpu->vao);
    _gl.DrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    if (mirrored) _gl.FrontFace(GL_CW);
    stats.meshTriangles += gpu->indexCount / 3;
    ++stats.drawCalls;
}

GlRenderer::GpuMesh* GlRenderer::Upload(const Mesh& mesh)
{
    GpuMesh& g = _meshes[mesh.InstanceId()];
    g.lastUsed = _frame;
    if (g.vao && g.version == mesh.Version() && g.vertexCount == mesh.vertices.size() && g.triangleCount == mesh.triangles.size())
        return &g;
    if (!g.vao) {
        _gl.GenVertexArrays(1, &g.vao);
        _gl.GenBuffers(1, &g.vbo);
        _gl.GenBuffers(1, &g.ibo);
        _gl.BindVertexArray(g.vao);
        _gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        DescribeVertices(false);
    } else {
        _gl.BindVertexArray(g.vao);
    }
    // Uploads happen when a mesh is new or rebuilt, not per frame: the scratch lists may grow here.
    ++_uploads;
    const std::size_t n = mesh.vertices.size();
    const bool normals = mesh.normals.size() == n, uvs = mesh.uv.size() == n, colors = mesh.colors32.size() == n;
    _meshVertices.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vertex& v = _meshVertices[i];
        v.position = mesh.vertices[i];
        v.normal = normals ? mesh.normals[i] : glm::vec3(0.f);
        v.uv = uvs ? mesh.uv[i] : glm::vec2(0.f);
        v.color = colors ? mesh.colors32[i] : Color32(255, 255, 255, 255);
    }
    _meshIndices.clear();
    const int count = mesh.VertexCount();
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        _meshIndices.push_back(std::uint32_t(a));
        _meshIndices.push_back(std::uint32_t(b));
        _meshIndices.push_back(std::uint32_t(c));
    }
    _gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), _meshVertices.data(), GL_STATIC_DRAW);
    _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_meshIndices.size() * sizeof(std::uint32_t)),
                   _meshIndices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(_meshIndices.size());
    g.version = mesh.Version();
    g.vertexCount = n;
    g.triangleCount = mesh.triangles.size();
    _gl.BindVertexArray(0);
    return &g;
}

unsigned GlRenderer::Upload(const Texture* t)
{
    if (!t || t->Width() <= 0 || t->Height() <= 0) return _white;
    const std::size_t size = static_cast<std::size_t>(t->Width()) * static_cast<std::size_t>(t->Height());
    if (t->Pixels32().size() < size) return _white;
    GpuTexture& g = _textures[t->InstanceId()];
    g.lastUsed = _frame;
    if (g.id && g.version == t->Version() && g.width == t->Width() && g.height == t->Height()) return g.id;
    if (!g.id) _gl.GenTextures(1, &g.id);
    ++_uploads;
    _gl.BindTexture(GL_TEXTURE_2D, g.id);
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Both keep the bottom row first, so the pixels go up as they are.
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels32().data());
    const GLint filter = t->GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t->WrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t->Version();
    g.width = t->Width();
    g.height = t->Height();
    return g.id;
}

void GlRenderer::EvictUnused()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsed > kEvictAfterFrames) {
            _gl.DeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (_frame - it->second.lastUsed > kEvictAfterFrames) {
            _gl.DeleteVertexArrays(1, &it->second.vao);
            _gl.DeleteBuffers(1, &it->second.vbo);
            _gl.DeleteBuffers(1, &it->second.ibo);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- loose geometry: particles, lines, trails and world texts

void GlRenderer::BuildEffects(const Frame& f)
{
    _streamVertices.clear();
    _streamIndices.clear();
    AddParticles(f);
    AddLines(f);
    AddTexts(f);
    UploadStream();
}

void GlRenderer::UploadStream()
{
    if (_streamIndices.empty()) return;
    _gl.BindVertexArray(_streamVao);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _streamVbo);
    Stream(GL_ARRAY_BUFFER, _streamVboSize, _streamVertices.data(), _streamVertices.size() * sizeof(Vertex),
           _streamVertices.capacity() * sizeof(Vertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, _streamIboSize, _streamIndices.data(), _streamIndices.size() * sizeof(std::uint32_t),
           _streamIndices.capacity() * sizeof(std::uint32_t));
    _gl.BindVertexArray(0);
}

void GlRenderer::AddParticles(const Frame& f)
{
    for (const ParticleSystem* ps : ParticleSystem::AllSystems()) {
        if (ps->ParticleCount() == 0 || !SeenBy(*f.camera, ps->GetGameObject())) continue;
        const bool local = ps->Main().simulationSpace == ParticleSystemSimulationSpace::Local;
        const glm::mat4& model = ps->GetTransform()->LocalToWorldMatrix();
        const auto* sorting = ps->GetGameObject()->GetComponent<ParticleSystemRenderer>();
        Deferred d;
        d.sortingOrder = sorting ? sorting->sortingOrder : 0;
        d.depth = glm::dot(ps->GetTransform()->Position() - f.position, f.forward);
        d.index = static_cast<std::uint32_t>(_deferred.size());
        d.shading = Shading::RoundSprite;
        d.firstIndex = static_cast<std::uint32_t>(_streamIndices.size());
        for (const Particle& p : ps->Particles()) {
            const glm::vec3 centre = local ? glm::vec3(model * glm::vec4(p.position, 1.f)) : p.position;
            const float half = ps->ParticleSize(p) * 0.5f;
            if (!(half > 0.f)) continue;
            const float angle = glm::radians(p.rotation);
            const float c = std::cos(angle), s = std::sin(angle);
            const glm::vec3 right = (f.right * c + f.up * s) * half;
            const glm::vec3 up = (f.up * c - f.right * s) * half;
            const Color32 color(Color(ps->ParticleColor(p)));
            const auto base = static_cast<std::uint32_t>(_streamVertices.size());
            _streamVertices.push_back({centre - right - up, glm::vec3(0.f), {0.f, 0.f}, color});
            _streamVertices.push_back({centre - right + up, glm::vec3(0.f), {0.f, 1.f}, color});
            _streamVertices.push_back({centre + right + up, glm::vec3(0.f), {1.f, 1.f}, color});
            _streamVertices.push_back({centre + right - up, glm::vec3(0.f), {1.f, 0.f}, color});
            for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) _streamIndices.push_back(base + i);
        }
        d.indexCount = static_cast<std::uint32_t>(_streamIndices.size()) - d.firstIndex;
        if (d.indexCount > 0) _deferred.push_back(d);
    }
}

void GlRenderer::AddLines(const Frame& f)
{
    for (const LineRenderer* line : LineRenderer::AllLines()) {
        const auto& points = line->Positions();
        if (points.size() < 2 || !SeenBy(*f.camera, line->GetGameObject())) continue;
        const glm::mat4& model = line->GetTransform()->LocalToWorldMatrix();
        const std::size_t n = points.size() + (line->loop ? 1 : 0);
        _strip.resize(n);
        _stripWidths.resize(n);
        _stripColors.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3& p = points[i % points.size()];
            const float t = float(i) / float(n - 1);
            _strip[i] = line->useWorldSpace ? p : glm::vec3(model * glm::vec4(p, 1.f));
            _stripWidths[i] = line->startWidth + (line->endWidth - line->startWidth) * t;
            _stripColors[i] = Color32(Color(line->colorGradient.Evaluate(t)));
        }
        AddStrip(f, static_cast<int>(n), 0);
    }
    for (const TrailRenderer* trail : TrailRenderer::AllTrails()) {
        const auto points = trail->Points();
        if (points.empty() || !SeenBy(*f.camera, trail->GetGameObject())) continue;
        const std::size_t n = points.size() + 1;
        _strip.resize(n);
        _stripWidths.resize(n);
        _stripColors.resize(n);
        const float life = trail->time > 0.f ? trail->time : 1.f;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = i == 0 ? 0.f : std::clamp(points[i - 1].age / life, 0.f, 1.f);
            _strip[i] = i == 0 ? trail->GetTransform()->Position() : points[i - 1].position;
            _stripWidths[i] = trail->startWidth + (trail->endWidth - trail->startWidth) * t;
            _stripColors[i] = Color32(Color(trail->colorGradient.Evaluate(t)));
        }
        AddStrip(f, static_cast<int>(n), 0);
    }
}

void GlRenderer::AddStrip(const Frame& f, int count, int sortingOrder)
{
    Deferred d;
    d.sortingOrder = sortingOrder;
    d.index = static_cast<std::uint32_t>(_deferred.size());
    d.firstIndex = static_cast<std::uint32_t>(_streamIndices.size());
    glm::vec3 centre(0.f);
    const auto base = static_cast<std::uint32_t>(_streamVertices.size());
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const glm::vec3& p = _strip[k];
        centre += p;
        const std::size_t next = i + 1 < count ? k + 1 : k, previous = k > 0 ? k - 1 : k;
        const glm::vec3 along = _strip[next] - _strip[previous];
        const glm::vec3 view = f.orthographic ? f.forward : p - f.position;
        glm::vec3 side = glm::cross(along, view);
        const float len = glm::length(side);
        side = len > 1e-12f ? side / len : f.right;
        side *= _stripWidths[k] * 0.5f;
        _streamVertices.push_back({p - side, glm::vec3(0.f), {0.f, 0.f}, _stripColors[k]});
        _streamVertices.push_back({p + side, glm::vec3(0.f), {0.f, 1.f}, _stripColors[k]});
    }
    for (int i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = base + std::uint32_t(2 * i);
        for (std::uint32_t j : {0u, 1u, 3u, 3u, 2u, 0u}) _streamIndices.push_back(a + j);
    }
    d.depth = glm::dot(centre / float(count) - f.position, f.forward);
    d.indexCount = static_cast<std::uint32_t>(_streamIndices.size()) - d.firstIndex;
    if (d.indexCount > 0) _deferred.push_back(d);
}

void GlRenderer::AddTexts(const Frame& f)
{
    for (const TextMesh* text : TextMesh::AllTextMeshes()) {
        const std::u32string& chars = text->Characters();
        if (chars.empty() || text->color.a <= 0.f || !SeenBy(*f.camera, text->GetGameObject())) continue;
        Font* font = text->font ? text->font : Font::GetDefault();
        const int size = text->EffectiveFontSize();
        // Rasterised at no fewer than 48 pixels so that a text seen close up stays sharp.
        const int raster = std::clamp(std::max(size, 48), 1, 500);
        FontFace* face = font ? font->GetFace(raster, FontStyle::Normal) : nullptr;
        if (!face) continue;
        const float s = float(size) / float(raster);
        const float lineHeight = face->LineHeight() * s * text->lineSpacing;
        // Line widths first, for the anchor and the alignment.
        int lines = 1;
        float widest = 0.f, width = 0.f;
        for (char32_t c : chars) {
            if (c == U'\n') {
                widest = std::max(widest, width);
                width = 0.f;
                ++lines;
            } else {
                width += face->Metrics(c).advance * s;
            }
        }
        widest = std::max(widest, width);
        const int a = static_cast<int>(text->anchor);
        const float left = a % 3 == 0 ? 0.f : a % 3 == 1 ? -widest * 0.5f : -widest;
        const float height = lineHeight * float(lines);
        const float top = a / 3 == 0 ? 0.f : a / 3 == 1 ? height * 0.5f : height;
        const glm::mat4& model = text->GetTransform()->LocalToWorldMatrix();
        const float unit = text->PixelWorldSize();
        const Color32 color(text->color);
        Deferred d;
        d.depth = glm::dot(text->GetTransform()->Position() - f.position, f.forward);
        d.index = static_cast<std::uint32_t>(_deferred.size());
        d.texture = Font::AtlasTexture();
        d.firstIndex = static_cast<std::uint32_t>(_streamIndices.size());
        std::size_t lineStart = 0;
        float baseline = top - face->Ascent() * s;
        while (lineStart <= chars.size()) {
            std::size_t lineEnd = chars.find(U'\n', lineStart);
            if (lineEnd == std::u32string::npos) lineEnd = chars.size();
            float lineWidth = 0.f;
            for (std::size_t i = lineStart; i < lineEnd; ++i) lineWidth += face->Metrics(chars[i]).advance * s;
            const int align = static_cast<int>(text->alignment);
            float pen = left + (align == 0 ? 0.f : align == 1 ? (widest - lineWidth) * 0.5f : widest - lineWidth);
            for (std::size_t i = lineStart; i < lineEnd; ++i) {
                const AtlasGlyph& g = face->Rasterized(chars[i]);
                if (g.page) {
                    const float x0 = (pen + g.metrics.minX * s) * unit, x1 = (pen + g.metrics.maxX * s) * unit;
                    const float y0 = (baseline + g.metrics.minY * s) * unit, y1 = (baseline + g.metrics.maxY * s) * unit;
                    const auto base = static_cast<std::uint32_t>(_streamVertices.size());
                    auto world = [&](float x, float y) { return glm::vec3(model * glm::vec4(x, y, 0.f, 1.f)); };
                    _streamVertices.push_back({world(x0, y0), glm::vec3(0.f), {g.uv.x, g.uv.y}, color});
                    _streamVertices.push_back({world(x0, y1), glm::vec3(0.f), {g.uv.x, g.uv.w}, color});
                    _streamVertices.push_back({world(x1, y1), glm::vec3(0.f), {g.uv.z, g.uv.w}, color});
                    _streamVertices.push_back({world(x1, y0), glm::vec3(0.f), {g.uv.z, g.uv.y}, color});
                    for (std::uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) _streamIndices.push_back(base + k);
                }
                pen += g.metrics.advance * s;
            }
            baseline -= lineHeight;
            lineStart = lineEnd + 1;
        }
        d.indexCount = static_cast<std::uint32_t>(_streamIndices.size()) - d.firstIndex;
        if (d.indexCount > 0) _deferred.push_back(d);
    }
}

// ---- the UI

void GlRenderer::UploadUi(const DrawList& ui)
{
    if (_uiUploaded == &ui) return;
    _uiUploaded = &ui;
    const auto& vertices = ui.Vertices();
    const auto& indices = ui.Indices();
    if (indices.empty()) return;
    _gl.BindVertexArray(_uiVao);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _uiVbo);
    Stream(GL_ARRAY_BUFFER, _uiVboSize, vertices.data(), vertices.size() * sizeof(DrawVertex), vertices.capacity() * sizeof(DrawVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, _uiIboSize, indices.data(), indices.size() * sizeof(std::uint32_t),
           indices.capacity() * sizeof(std::uint32_t));
    _gl.BindVertexArray(0);
}

void GlRenderer::DrawUi(const DrawList& ui, const Camera* camera, const Target& target, RenderStats& stats)
{
    bool any = false;
    for (const DrawCommand& cmd : ui.Commands()) any = any || (cmd.camera == camera && cmd.indexCount > 0);
    if (!any) return;
    UploadUi(ui);
    BeginPass(glm::ortho(0.f, float(target.width), 0.f, float(target.height), -1.f, 1.f), nullptr);
    const glm::mat4 identity(1.f);
    const glm::mat3 identity3(1.f);
    for (bool textured : {false, true}) {
        const Uniforms& u = Use(Shading::Unlit, textured, false);
        _gl.UniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
        _gl.UniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
        _gl.Uniform4f(u.color, 1.f, 1.f, 1.f, 1.f);
    }
    _gl.Disable(GL_DEPTH_TEST);
    _gl.Disable(GL_CULL_FACE);
    _gl.Enable(GL_BLEND);
    _gl.BindVertexArray(_uiVao);
    for (const DrawCommand& cmd : ui.Commands()) {
        if (cmd.camera != camera || cmd.indexCount == 0) continue;
        if (cmd.clipped) {
            const int x0 = int(std::floor(cmd.clip.x)), x1 = int(std::ceil(cmd.clip.XMax()));
            const int y0 = int(std::floor(cmd.clip.y)), y1 = int(std::ceil(cmd.clip.YMax()));
            if (x1 <= x0 || y1 <= y0) continue;
            _gl.Enable(GL_SCISSOR_TEST);
            _gl.Scissor(x0, y0, x1 - x0, y1 - y0);
        }
        Use(Shading::Unlit, cmd.texture != nullptr, false);
        _gl.BindTexture(GL_TEXTURE_2D, cmd.texture ? Upload(cmd.texture) : _white);
        _gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.indexOffset) * sizeof(std::uint32_t)));
        if (cmd.clipped) _gl.Disable(GL_SCISSOR_TEST);
        stats.uiTriangles += int(cmd.indexCount / 3);
        ++stats.drawCalls;
    }
    _gl.BindVertexArray(0);
}

// ---- reading back

void GlRenderer::ReadFrame(std::vector<Color32>& out)
{
    out.resize(static_cast<std::size_t>(_main.width) * static_cast<std::size_t>(_main.height));
    _gl.BindFramebuffer(GL_FRAMEBUFFER, _main.fbo);
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    _gl.ReadPixels(0, 0, _main.width, _main.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

Color32 GlRenderer::ReadPixel(int x, int y)
{
    Color32 c;
    if (x < 0 || y < 0 || x >= _main.width || y >= _main.height) return c;
    _gl.BindFramebuffer(GL_FRAMEBUFFER, _main.fbo);
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    _gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
}

void GlRenderer::BlitToDefault(int width, int height)
{
    _gl.BindFramebuffer(GL_READ_FRAMEBUFFER, _main.fbo);
    _gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.BlitFramebuffer(0, 0, _main.width, _main.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, _main.fbo);
}

} // namespace engine
