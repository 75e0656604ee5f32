#pragma once
// The 2D draw list a frame's UI is flattened into (the renderer-neutral seam between engine/ui,
// which fills it, and a back end, which draws it): screen-space vertices in pixels from the
// bottom-left, indices, and commands that each draw a run of triangles with one texture, one clip
// rectangle and one camera (null: on top of everything, after every camera). Clearing keeps the
// capacity, so a steady frame allocates nothing.

#include "engine/render/Color.h"
#include "engine/render/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Texture;

struct DrawVertex {
    glm::vec2 position{0.f};
    Color32 color;
    glm::vec2 uv{0.f};
};

struct DrawCommand {
    const Texture* texture = nullptr; // null: untextured
    const Camera* camera = nullptr;   // null: overlay
    Rect clip;
    bool clipped = false;
    std::uint32_t indexOffset = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
public:
    void Clear();

    // Starts (or continues, when the state is the same) a command, reserves `vertexCount`
    // vertices and returns the index of the first, for AddIndex.
    std::uint32_t Begin(const Texture* texture, const Camera* camera, const Rect* clip, std::uint32_t vertexCount);
    DrawVertex& Vertex(std::uint32_t index) { return _vertices[index]; }
    void AddIndex(std::uint32_t index)
    {
        _indices.push_back(index);
        ++_commands.back().indexCount;
    }
    // A quad of two triangles over four vertices added in order (bottom-left, top-left, top-right,
    // bottom-right).
    void AddQuad(const Texture* texture, const Camera* camera, const Rect* clip, const glm::vec2 corners[4],
                 const glm::vec2 uvs[4], Color32 color);

    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }
    bool Empty() const { return _commands.empty(); }

private:
    std::vector<DrawVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<DrawCommand> _commands;
};

// Who fills the frame's draw list: engine/ui registers its builder here (and an overlay such as a
// developer menu may add one after it) so that a back end can ask for the UI without depending on
// it. Builders run by ascending order, each appending to the list.
class DrawListSource {
public:
    using Builder = void (*)(DrawList& out);
    // Adding a builder again only changes its order.
    static void Add(Builder builder, int order = 0);
    static void Remove(Builder builder);
    // Clears `out` and lets every builder append to it.
    static void Build(DrawList& out);
};

} // namespace engine
