#pragma once
// UI graphics that draw a mesh inside their rectangle instead of a sprite: stretched like a
// nine-slice with slanted sides, scaled to fill, or a 3D mesh fitted to the rectangle; and a helper
// feeding a UI image's own material with its placement.

#include "engine/core/Fresh.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Camera;
class Material;
} // namespace engine

// A cached copy of what a geometry build reads of a mesh.
struct MeshUiCache {
    const engine::Mesh* mesh = nullptr;
    std::vector<engine::Color32> colors;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    engine::Bounds bounds;

    // Re-reads the mesh when it is not the cached one.
    void Refresh(const engine::Mesh* m, bool withUv);
    engine::Color32 VertexColor(std::size_t i, const engine::Color& tint) const;
    void AddTriangles(engine::VertexHelper& vh) const;
};

class MeshUI : public engine::MaskableGraphic {
public:
    struct Data {
        engine::Ref<engine::Mesh> _mesh;
        float _rightAngle = 90.f;
        float _leftAngle = 90.f;
        glm::vec2 _scale{1.f, 1.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("rightAngle", &Data::_rightAngle),
                                   JsonMember("leftAngle", &Data::_leftAngle), JsonMember("scale", &Data::_scale));
        }
    };
    Data data;

    MeshUI() = default;
    MeshUI(const MeshUI& other) = default;

    void ChangeMesh(engine::Mesh* mesh)
    {
        data._mesh = mesh;
        SetVerticesDirty();
    }
    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::Camera* eventCamera) const override;
    // Inside the slanted outline, in the rectangle's local coordinates.
    bool IsLocalPointInside(const glm::vec2& local) const;
    static bool IsLeftOfTheLine(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p);

    glm::vec2 LeftDownEdge() const { return run_.leftDownEdge; }
    glm::vec2 LeftUpEdge() const { return run_.leftUpEdge; }
    glm::vec2 RightUpEdge() const { return run_.rightUpEdge; }
    glm::vec2 RightDownEdge() const { return run_.rightDownEdge; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    struct Run {
        glm::vec2 leftDownEdge{0.f}, leftUpEdge{0.f}, rightUpEdge{0.f}, rightDownEdge{0.f};
        MeshUiCache cache;
    };
    engine::Fresh<Run> run_;
};

namespace UI::UILibrary {

class MeshUiImage : public engine::MaskableGraphic {
public:
    struct Data {
        engine::Ref<engine::Mesh> _mesh;
        glm::vec2 _scale{1.f, 1.f};
        bool _preserveAspectRation = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scale", &Data::_scale),
                                   JsonMember("preserveAspectRation", &Data::_preserveAspectRation));
        }
    };
    Data data;

    MeshUiImage() = default;
    MeshUiImage(const MeshUiImage& other) = default;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    struct Run {
        MeshUiCache cache;
    };
    engine::Fresh<Run> run_;
};

} // namespace UI::UILibrary

class CanvasMeshRenderer : public engine::Image {
public:
    struct Data {
        engine::Ref<engine::Mesh> mesh;
        engine::Ref<engine::Material> m_material;
        bool flipX = false, flipY = false, flipZ = false;
        bool preserveAspect = true;
        bool IgnoreRectTransformOffset = false;
        bool IgnoreRectTransformScale = false;
        bool RecenterPivot = false;
        glm::vec3 offset{0.f};
        glm::vec3 scale{1.f, 1.f, 1.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("flipX", &Data::flipX), JsonMember("flipY", &Data::flipY),
                                   JsonMember("flipZ", &Data::flipZ),
                                   JsonMember("preserveAspect", &Data::preserveAspect),
                                   JsonMember("ignoreRectTransformOffset", &Data::IgnoreRectTransformOffset),
                                   JsonMember("ignoreRectTransformScale", &Data::IgnoreRectTransformScale),
                                   JsonMember("recenterPivot", &Data::RecenterPivot),
                                   JsonMember("offset", &Data::offset), JsonMember("scale", &Data::scale));
        }
    };
    Data data;

    CanvasMeshRenderer() = default;
    CanvasMeshRenderer(const CanvasMeshRenderer& other) = default;

    engine::Material* material() const;
    void setMaterial(engine::Material* m) { data.m_material = m; }
    glm::vec2 CalculateDimensions() const;
    void apply() {}
    // The scale the last build used on each axis.
    const glm::vec3& LastScale() const { return run_.lastScale; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    struct Run {
        std::vector<glm::vec3> positions;
        std::vector<engine::Color32> colours;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> uv;
        std::vector<int> indx;
        std::string lastMeshName;
        bool cached = false;
        glm::vec3 lastScale{0.f};
    };
    engine::Fresh<Run> run_;
};

class NineSliceShaderhelper : public engine::Component {
public:
    std::string objectPositionPropertyName;
    std::string objectZRotationPropertyName;
    std::string extraTextureName;
    std::string textureRatioName;
    engine::Ref<engine::Image> image;

    void Start() override;
    void Update() override;

private:
    // Resolved once: the frame's work looks nothing up by name.
    int _positionId = -1, _rotationId = -1, _extraTextureId = -1, _ratioId = -1;
};
