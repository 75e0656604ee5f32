/*
 * Gathers quads into shared vertex and index arrays, cut into commands wherever texture, camera or
 * clip changes. Registered builders run in order over one cleared list. Each quad goes through
 * Begin, which picks the command, then AddIndex, which counts into that last command.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

namespace {

struct Entry {
    DrawListSource::Builder builder;
    int order;
};

std::vector<Entry>& Builders()
{
    static auto* list = new std::vector<Entry>();
    return *list;
}

} // namespace

void DrawList::Clear()
{
    _vertices.clear();
    _indices.clear();
    _commands.clear();
}

std::uint32_t DrawList::Begin(const Texture* texture, const Camera* camera, const Rect* clip, std::uint32_t vertexCount)
{
    const bool clipped = clip != nullptr;
    const Rect r = clip ? *clip : Rect();
    // Only the last command can be continued, which keeps the draw order: textures A, B, A give
    // three commands, not two.
    if (_commands.empty() || _commands.back().texture != texture || _commands.back().camera != camera ||
        _commands.back().clipped != clipped || (clipped && !(_commands.back().clip == r))) {
        DrawCommand cmd;
        cmd.texture = texture;
        cmd.camera = camera;
        cmd.clip = r;
        cmd.clipped = clipped;
        cmd.indexOffset = static_cast<std::uint32_t>(_indices.size());
        _commands.push_back(cmd);
    }
    const auto first = static_cast<std::uint32_t>(_vertices.size());
    _vertices.resize(_vertices.size() + vertexCount);
    return first;
}

void DrawList::AddQuad(const Texture* texture, const Camera* camera, const Rect* clip, const glm::vec2 corners[4],
                       const glm::vec2 uvs[4], Color32 color)
{
    const std::uint32_t base = Begin(texture, camera, clip, 4);
    for (std::uint32_t i = 0; i < 4; ++i) _vertices[base + i] = {corners[i], color, uvs[i]};
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) AddIndex(base + i);
}

void DrawListSource::Add(Builder builder, int order)
{
    if (!builder) return;
    Remove(builder);
    auto& list = Builders();
    // The upper bound keeps equal orders in registration sequence: adding order 0 to orders 0, 0,
    // 5 inserts at position 2.
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry& e) { return o < e.order; });
    list.insert(at, {builder, order});
}

void DrawListSource::Remove(Builder builder)
{
    std::erase_if(Builders(), [builder](const Entry& e) { return e.builder == builder; });
}

void DrawListSource::Build(DrawList& out)
{
    out.Clear();
    // Indexing afresh on each pass keeps the loop valid if a builder registers another and the
    // vector reallocates.
    for (std::size_t i = 0; i < Builders().size(); ++i) Builders()[i].builder(out);
}

} // namespace engine
