#pragma once
// The canvas update that runs once per frame (at the end of LateUpdate) and on demand: root canvas
// rects, pending layout rebuilds, and the drawing order — every sorting canvas (root canvases and
// nested ones that override sorting) with its graphics in hierarchy order, the masks that clip
// them and the canvas groups that fade or block them. The order is rebuilt only when the UI
// hierarchy changed; per frame only clip rectangles and group values are refreshed. It also builds
// the frame's draw list for a renderer (engine/render asks through DrawListSource).

#include "engine/render/Rect.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class DrawList;
class Graphic;
class RectTransform;
class UIBehaviour;

class UISystem {
public:
    struct ClipNode {
        RectTransform* rect = nullptr;
        int parent = -1;
        Rect screen;
    };
    struct GroupNode {
        CanvasGroup* group = nullptr;
        int parent = -1;
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // One graphic of the canvas, active or not (an inactive one draws nothing); null once it is
    // destroyed, until the next update re-collects the canvas.
    struct Item {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr; // nearest canvas
        int clip = -1;
        int group = -1;
        bool hidden = false;      // a mask graphic that only clips
    };
    struct Batch {
        Canvas* canvas = nullptr; // the sorting canvas
        Camera* camera = nullptr; // null: screen overlay
        std::vector<Canvas*> canvases;
        std::vector<Item> items;
        std::vector<ClipNode> clips;
        std::vector<GroupNode> groups;
        int layerValue = 0;
        int order = 0;
        int sequence = 0;
    };

    // Hooks the canvas update into the frame loop and the draw list source (idempotent; again
    // after Engine::Reset).
    static void EnsureInstalled();
    static void MarkHierarchyDirty();
    // Whether entries made in the rebuild numbered `generation` still stand.
    static bool IsCurrent(long long generation);
    // A graphic going away: its entry is emptied and the canvas re-collected.
    static void Forget(Batch* batch, int slot, long long generation);
    static void MarkSortingDirty();
    static void RegisterCanvas(Canvas* canvas);
    static void UnregisterCanvas(Canvas* canvas);

    // Brings canvases, layouts, drawing order, clips and groups up to date.
    static void Update();
    // Batches in drawing order (after Update).
    static const std::vector<Batch*>& Batches();
    // The batch that draws `canvas` (null when it draws nothing).
    static const Batch* BatchOf(const Canvas* canvas);
    // Clears `out` and fills it with every canvas's drawing.
    static void BuildDrawList(DrawList& out);
    // Times the drawing order was rebuilt (a steady frame adds none).
    static long long OrderRebuildCount();
};

} // namespace engine
