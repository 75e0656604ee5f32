#pragma once
// Materials: a shader name plus named float, vector, colour and texture properties. The software
// back end reads only the colour and main texture; the other values are kept for game code and
// tests (shader effects such as a fade's see-through hole read them by name). Property names map
// to ids once (Shader::PropertyToID) so per-frame code can set values without string look-ups.

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader {
public:
    static int PropertyToID(std::string_view name);
    static const std::string& IDToName(int id);

    // Global values every material falls back to.
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalVector(int id, const glm::vec4& value);
    static void SetGlobalVector(std::string_view name, const glm::vec4& value) { SetGlobalVector(PropertyToID(name), value); }
    static void SetGlobalColor(int id, const Color& value) { SetGlobalVector(id, value.ToVec4()); }
    static void SetGlobalColor(std::string_view name, const Color& value) { SetGlobalVector(name, value.ToVec4()); }
    static float GetGlobalFloat(int id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static glm::vec4 GetGlobalVector(int id);
    static glm::vec4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    // Whether a global value was set (a back end falls back to its own default otherwise).
    static bool HasGlobalFloat(int id);
    static bool HasGlobalVector(int id);
    // Clears the global values (for Engine::Reset).
    static void ResetGlobals();
};

// A set of property values keyed by property id (used by materials and per-renderer blocks).
class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetVector(int id, const glm::vec4& value);
    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(Shader::PropertyToID(name), value); }
    void SetColor(int id, const Color& value) { SetVector(id, value.ToVec4()); }
    void SetColor(std::string_view name, const Color& value) { SetVector(name, value.ToVec4()); }
    void SetTexture(int id, Texture* texture);
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }

    bool HasFloat(int id) const;
    bool HasVector(int id) const;
    // 0 / zero vector / null when absent.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
    Texture* GetTexture(int id) const;
    Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    bool IsEmpty() const { return _floats.empty() && _vectors.empty() && _textures.empty(); }
    void Clear();

private:
    struct FloatValue { int id; float value; };
    struct VectorValue { int id; glm::vec4 value; };
    struct TextureValue { int id; Ref<Texture> value; };
    std::vector<FloatValue> _floats;
    std::vector<VectorValue> _vectors;
    std::vector<TextureValue> _textures;
};

class Material : public Object {
public:
    explicit Material(std::string shaderName = "UI/Default", std::string name = "Material");

    const std::string& ShaderName() const { return _shaderName; }
    void SetShaderName(std::string name);
    // Drawn in its own colour, untouched by lights and fog: the shaders named "Unlit/..." and
    // "Sprites/..." (backdrops, skies). Kept as a flag so a frame never compares names.
    bool Unlit() const { return _unlit; }

    // "_Color" and "_MainTex".
    Color GetColorValue() const;
    void SetColorValue(const Color& color);
    Texture* MainTexture() const;
    void SetMainTexture(Texture* texture);

    bool HasProperty(int id) const { return _values.HasFloat(id) || _values.HasVector(id) || _values.GetTexture(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    void SetFloat(int id, float value) { _values.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { _values.SetFloat(name, value); }
    // The material's value, else the global one.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetVector(int id, const glm::vec4& value) { _values.SetVector(id, value); }
    void SetVector(std::string_view name, const glm::vec4& value) { _values.SetVector(name, value); }
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    void SetColor(int id, const Color& value) { _values.SetColor(id, value); }
    void SetColor(std::string_view name, const Color& value) { _values.SetColor(name, value); }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
    void SetTexture(int id, Texture* texture) { _values.SetTexture(id, texture); }
    void SetTexture(std::string_view name, Texture* texture) { _values.SetTexture(name, texture); }
    Texture* GetTexture(int id) const { return _values.GetTexture(id); }
    Texture* GetTexture(std::string_view name) const { return _values.GetTexture(name); }

    const MaterialPropertyBlock& Values() const { return _values; }

private:
    std::string _shaderName;
    bool _unlit = false;
    MaterialPropertyBlock _values;
};

} // namespace engine
