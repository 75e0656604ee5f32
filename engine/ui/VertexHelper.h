#pragma once
// The geometry a UI graphic hands to the canvas: vertices in the graphic's local space (rect
// coordinates) with colour and texture coordinates, and triangles. Mesh effects (IMeshModifier
// components next to the graphic) edit it after the graphic has filled it: Shadow and Outline
// copy it with an offset and a colour.

#include "engine/render/Color.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct UIVertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 0.f, -1.f};
    glm::vec4 tangent{1.f, 0.f, 0.f, -1.f};
    Color32 color{255, 255, 255, 255};
    glm::vec2 uv0{0.f};
    glm::vec2 uv1{0.f};
    glm::vec2 uv2{0.f};
    glm::vec2 uv3{0.f};
};

class VertexHelper {
public:
    void Clear()
    {
        _vertices.clear();
        _indices.clear();
    }
    int CurrentVertCount() const { return static_cast<int>(_vertices.size()); }
    int CurrentIndexCount() const { return static_cast<int>(_indices.size()); }

    void AddVert(const glm::vec3& position, Color32 color, const glm::vec2& uv0)
    {
        UIVertex v;
        v.position = position;
        v.color = color;
        v.uv0 = uv0;
        _vertices.push_back(v);
    }
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    void AddTriangle(int a, int b, int c) { _indices.insert(_indices.end(), {a, b, c}); }
    // Four vertices (bottom-left, top-left, top-right, bottom-right) as two triangles.
    void AddUIVertexQuad(const UIVertex quad[4])
    {
        const int base = CurrentVertCount();
        for (int i = 0; i < 4; ++i) AddVert(quad[i]);
        AddTriangle(base, base + 1, base + 2);
        AddTriangle(base + 2, base + 3, base);
    }
    void PopulateUIVertex(UIVertex& v, int i) const { v = _vertices[static_cast<std::size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { _vertices[static_cast<std::size_t>(i)] = v; }

    // Every triangle as three vertices of its own.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const
    {
        stream.clear();
        for (int i : _indices) stream.push_back(_vertices[static_cast<std::size_t>(i)]);
    }
    // Replaces the contents with a triangle stream.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream)
    {
        for (const UIVertex& v : stream) {
            _indices.push_back(CurrentVertCount());
            _vertices.push_back(v);
        }
    }

    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    std::vector<UIVertex>& Vertices() { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<int> _indices;
};

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic;

// A component that edits the mesh of the graphic on its object.
class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    void OnEnable() override;
    void OnDisable() override;
    Graphic* GetGraphic() const;

protected:
    BaseMeshEffect() = default;
    BaseMeshEffect(const BaseMeshEffect& other) = default;
    // Asks the graphic to rebuild (after a setting changed).
    void SetGraphicDirty() const;
};

// Draws a copy of the graphic behind it, offset by the effect distance, in the effect colour.
class Shadow : public BaseMeshEffect {
public:
    Shadow() = default;
    Shadow(const Shadow& other) = default;

    const Color& EffectColor() const { return _effectColor; }
    void SetEffectColor(const Color& c);
    const glm::vec2& EffectDistance() const { return _effectDistance; }
    void SetEffectDistance(const glm::vec2& d);
    bool UseGraphicAlpha() const { return _useGraphicAlpha; }
    void SetUseGraphicAlpha(bool use);

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Prepends a shifted, recoloured copy of stream[start, end) and returns the new end.
    void ApplyShadow(std::vector<UIVertex>& stream, Color32 color, std::size_t start, std::size_t end, float x, float y) const;

    Color _effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 _effectDistance{1.f, -1.f};
    bool _useGraphicAlpha = true;
    std::vector<UIVertex> _stream;
};

// Four shadows, one towards each diagonal.
class Outline : public Shadow {
public:
    Outline() = default;
    Outline(const Outline& other) = default;
    void ModifyMesh(VertexHelper& vh) override;
};

} // namespace engine
