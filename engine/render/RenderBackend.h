#pragma once
// The SDL2 back end: draws a frame (every enabled camera by depth: clear, its scene, then the UI
// drawn for that camera; then the overlay UI) with OpenGL 3.3 (GlRenderer.h) into a window or,
// with no display, into a context of SDL's offscreen driver (Mesa's llvmpipe), so a screenshot
// shows what a window shows. Where no OpenGL context can be had it says so once and draws as
// before in software: meshes as flat-shaded triangles sorted far to near through
// SDL_RenderGeometry, no particles, lines or world texts. Frames can be read back as pixels or
// saved as PNG. Without a back end (the headless default) nothing is drawn at all.

#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "engine/render/DrawList.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class RenderTexture;

struct RenderStats {
    int cameras = 0;
    int meshTriangles = 0;
    int uiTriangles = 0;
    int drawCalls = 0;
    // Textures and meshes sent to the driver again (new, or changed since the last frame).
    int uploads = 0;
};

class RenderBackend {
public:
    // Draws into a width x height frame with no display (OpenGL on SDL's offscreen driver, else a
    // software surface); the screen takes that size. Null (logged) when neither can be made.
    static std::unique_ptr<RenderBackend> CreateOffscreen(int width, int height);
    // The software surface alone, as when there is no OpenGL.
    static std::unique_ptr<RenderBackend> CreateSoftwareOffscreen(int width, int height);
    // A window; null (logged) when there is no display.
    static std::unique_ptr<RenderBackend> CreateWindowed(const std::string& title, int width, int height);
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // The most recently created back end that is still alive.
    static RenderBackend* Active();

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool HasWindow() const { return _window != nullptr; }
    // Frames are drawn by OpenGL (false: the software fallback).
    bool UsesOpenGl() const;
    // The SDL window (null offscreen), for an input layer that reads its events.
    void* Window() const { return _window; }

    // Draws one frame of the current scenes.
    void RenderFrame();
    // Shows the frame in the window (nothing offscreen).
    void Present();
    // The last frame's pixels, bottom row first (like textures); (x, y) from the bottom-left.
    std::vector<Color32> ReadPixels() const;
    Color32 ReadPixel(int x, int y) const;
    bool SaveScreenshot(const std::filesystem::path& file) const;
    const RenderStats& LastStats() const { return _stats; }

    // Draws through the frame loop's Render phase: every frame (a window) or only the frames for
    // which a screenshot is due. Stays attached across Engine::Reset.
    void AttachToFrameLoop(bool everyFrame);
    // Saves a PNG at the Render phase of frame `frame` (Time::FrameCount), or of the next frame
    // when `frame` <= 0.
    void RequestScreenshot(std::filesystem::path file, long long frame = 0);
    bool ScreenshotDone() const { return _screenshotDone; }
    // Draws the scene once more and saves it when the application quits (Engine::Shutdown).
    void ScreenshotAtQuit(std::filesystem::path file);

    // Renders `camera` into its target texture (used by Camera::Render).
    void RenderCameraToTexture(Camera& camera);

private:
    RenderBackend() = default;
    struct Impl;
    bool Init(int width, int height, void* window);
    void InstallHook();
    void OnRenderPhase();

    void* _window = nullptr;   // SDL_Window
    int _width = 0, _height = 0;
    std::unique_ptr<Impl> _impl;
    RenderStats _stats;
    bool _attached = false;
    bool _softwareOnly = false;
    bool _everyFrame = false;
    Engine::HookId _hook = 0;
    unsigned _resetListener = 0;
    unsigned _quitListener = 0;
    std::filesystem::path _screenshotFile;
    long long _screenshotFrame = -1;
    bool _screenshotDone = false;
};

} // namespace engine
