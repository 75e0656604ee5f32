/*
 * Renders scene cameras one at a time into temporary textures and hands those textures to the UI.
 * Start fills the turn queue from mainCameras; a snapshot takes the camera at the head, draws it
 * and puts it back at the tail, while its texture joins tempTextures, ordered oldest first. That
 * list owns its textures, so an entry has to be released as it leaves. The image component waits
 * half a second after its own start, takes a snapshot through the manager and shows the front
 * texture of the list.
 */
#include "frame/UISnapshot.h"

void UISnapshotManager::Start()
{
    _instance = this;
    for (auto& camera : mainCameras) camerasQueue.push_back(camera);
}

void UISnapshotManager::OnDestroy()
{
    for (auto* texture : tempTextures) engine::RenderTexture::ReleaseTemporary(texture);
    tempTextures.clear();
    // Another manager may have taken over the pointer in its own Start, so it is cleared only
    // while it still refers to this one.
    if (_instance == this) _instance = nullptr;
}

void UISnapshotManager::GetRenderTextureFromCamera(engine::Camera& camera, engine::RenderTexture* texture)
{
    // The camera's own target is put back after the render, so a camera that normally draws
    // elsewhere is only borrowed.
    engine::RenderTexture* previous = camera.TargetTexture();
    camera.SetTargetTexture(texture);
    camera.Render();
    camera.SetTargetTexture(previous);
    camera.ResetAspect();
}

void UISnapshotManager::Snapshot()
{
    // Cameras destroyed since they were queued leave the turn order.
    while (!camerasQueue.empty() && !camerasQueue.front()) camerasQueue.pop_front();
    if (camerasQueue.empty()) return;
    engine::Ref<engine::Camera> camera = camerasQueue.front();
    camerasQueue.pop_front();
    auto* texture = engine::RenderTexture::GetTemporary(static_cast<int>(screenshotSize.x),
                                                        static_cast<int>(screenshotSize.y), 24);
    camera->GetGameObject()->SetActive(true);
    GetRenderTextureFromCamera(*camera, texture);
    camera->GetGameObject()->SetActive(false);
    camerasQueue.push_back(camera);
    tempTextures.push_back(texture);
    // With maxTextures at 3, the fourth snapshot releases the first, and the indices of the
    // remaining ones shift down by one.
    if (static_cast<int>(tempTextures.size()) > maxTextures) {
        engine::RenderTexture::ReleaseTemporary(tempTextures.front());
        tempTextures.erase(tempTextures.begin());
    }
}

engine::RenderTexture* UISnapshotManager::GetTexture(int index)
{
    if (index < 0 || index >= static_cast<int>(tempTextures.size())) return nullptr;
    engine::RenderTexture* texture = tempTextures[static_cast<std::size_t>(index)];
    if (auto* camera = additionalGuiCamera.Get()) {
        if (auto* root = additionalGuiRoot.Get()) root->SetActive(true);
        GetRenderTextureFromCamera(*camera, texture);
        if (auto* root = additionalGuiRoot.Get()) root->SetActive(false);
    }
    return texture;
}

void UISnapshotManager::RemoveSnapshotAtIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(tempTextures.size())) return;
    engine::RenderTexture::ReleaseTemporary(tempTextures[static_cast<std::size_t>(index)]);
    tempTextures.erase(tempTextures.begin() + index);
}

engine::Routine UISnapshotManager::TakeSnaphot()
{
    co_await engine::WaitForSeconds(0.13f);
    Snapshot();
}

void UILibrarySnapshotImage::Start()
{
    snapshotImage = GetComponentInChildren<engine::RawImage>(true);
    rectTransforms.clear();
    for (auto* rect : GetComponentsInChildren<engine::RectTransform>(true)) rectTransforms.emplace_back(rect);
    StartCoroutine(TakeSnapshot());
}

engine::Routine UILibrarySnapshotImage::TakeSnapshot()
{
    co_await engine::WaitForSeconds(0.5f);
    auto* manager = UISnapshotManager::Instance();
    if (!manager) co_return;
    manager->Snapshot();
    if (auto* image = snapshotImage.Get(); image && !manager->tempTextures.empty())
        image->SetTexture(manager->tempTextures.front());
}
