#pragma once
// Snapshots of the scene: cameras render in turn into temporary textures (the newest few are
// kept), shown by raw images.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <deque>
#include <vector>

class UISnapshotManager : public engine::Component {
public:
    static UISnapshotManager* Instance() { return _instance; }

    glm::vec2 screenshotSize{640.f, 480.f};
    std::vector<engine::Ref<engine::Camera>> mainCameras;
    engine::Ref<engine::Camera> additionalGuiCamera;
    engine::Ref<engine::GameObject> additionalGuiRoot;
    int maxTextures = 3;
    std::vector<engine::RenderTexture*> tempTextures;
    std::deque<engine::Ref<engine::Camera>> camerasQueue;

    UISnapshotManager() = default;
    UISnapshotManager(const UISnapshotManager&) = delete;
    static constexpr bool CopyStartsFresh = true;

    void Start() override;
    void OnDestroy() override;

    // The camera at the head of the queue renders into a new texture and goes to the tail; the
    // oldest texture is released once more than maxTextures are kept.
    void Snapshot();
    void InstantSnapshot() { Snapshot(); }
    // Snapshot after 0.13 s of game time.
    void Snaphot() { StartCoroutine(TakeSnaphot()); }
    // Draws the extra GUI over snapshot `index`; null for an index out of range.
    engine::RenderTexture* GetTexture(int index);
    const std::vector<engine::RenderTexture*>& GetAllTextures() const { return tempTextures; }
    void RemoveSnapshotAtIndex(int index);

    static void GetRenderTextureFromCamera(engine::Camera& camera, engine::RenderTexture* texture);

private:
    engine::Routine TakeSnaphot();
    static inline UISnapshotManager* _instance = nullptr;
};

class UILibrarySnapshotImage : public engine::Component {
public:
    engine::Ref<engine::RawImage> snapshotImage;
    std::vector<engine::Ref<engine::RectTransform>> rectTransforms;

    void Start() override;

private:
    engine::Routine TakeSnapshot();
};
