#include "engine/render/Material.h"

#include "engine/core/EngineContext.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

// Property ids are kept for the whole process: code keeps them in statics (as below), and an id
// must name the same property in every run.
struct ShaderRegistry {
    // The transparent comparator lets find take a string_view without building a string for each
    // look-up.
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};

// Built on first call, so static initialisers in any file can register names whatever their order,
// and never destroyed, so ids still resolve during shutdown.
ShaderRegistry& Registry()
{
    static auto* registry = new ShaderRegistry();
    return *registry;
}

// The global shader values of this run; an engine reset drops them with the engine context.
struct ShaderGlobals {
    MaterialPropertyBlock values;
};

MaterialPropertyBlock& Globals()
{
    // Fetched on every call rather than held in a static, which would dangle after a reset.
    return EngineContext::Get<ShaderGlobals>().values;
}

const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");

// Linear search giving a pointer to the entry, or null; it is const when the list is. The setters
// overwrite a found entry and append otherwise, so a list holds at most one entry per id.
template <class V>
auto* FindValue(V& values, int id)
{
    auto it = std::find_if(values.begin(), values.end(), [id](const auto& v) { return v.id == id; });
    return it == values.end() ? nullptr : &*it;
}

} // namespace

int Shader::PropertyToID(std::string_view name)
{
    ShaderRegistry& r = Registry();
    auto it = r.ids.find(name);
    if (it != r.ids.end()) return it->second;
    // Ids start at 1 and sit one above the index in names: the third name registered gets id 3 and
    // is stored at names[2]. Id 0 is never given out, and names are never removed, which keeps
    // this arithmetic right.
    const int id = static_cast<int>(r.names.size()) + 1;
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IDToName(int id)
{
    static const std::string empty;
    const ShaderRegistry& r = Registry();
    return id >= 1 && id <= static_cast<int>(r.names.size()) ? r.names[static_cast<std::size_t>(id - 1)] : empty;
}

void Shader::SetGlobalFloat(int id, float value) { Globals().SetFloat(id, value); }
void Shader::SetGlobalVector(int id, const glm::vec4& value) { Globals().SetVector(id, value); }
float Shader::GetGlobalFloat(int id) { return Globals().GetFloat(id); }
glm::vec4 Shader::GetGlobalVector(int id) { return Globals().GetVector(id); }
bool Shader::HasGlobalFloat(int id) { return Globals().HasFloat(id); }
bool Shader::HasGlobalVector(int id) { return Globals().HasVector(id); }
void Shader::ResetGlobals() { Globals().Clear(); }

void MaterialPropertyBlock::SetFloat(int id, float value)
{
    if (auto* v = FindValue(_floats, id))
        v->value = value;
    else
        _floats.push_back({id, value});
}

void MaterialPropertyBlock::SetVector(int id, const glm::vec4& value)
{
    if (auto* v = FindValue(_vectors, id))
        v->value = value;
    else
        _vectors.push_back({id, value});
}

void MaterialPropertyBlock::SetTexture(int id, Texture* texture)
{
    if (auto* v = FindValue(_textures, id))
        v->value = texture;
    else
        _textures.push_back({id, texture});
}

bool MaterialPropertyBlock::HasFloat(int id) const { return FindValue(_floats, id) != nullptr; }
bool MaterialPropertyBlock::HasVector(int id) const { return FindValue(_vectors, id) != nullptr; }

float MaterialPropertyBlock::GetFloat(int id) const
{
    const auto* v = FindValue(_floats, id);
    return v ? v->value : 0.f;
}

glm::vec4 MaterialPropertyBlock::GetVector(int id) const
{
    const auto* v = FindValue(_vectors, id);
    return v ? v->value : glm::vec4(0.f);
}

Texture* MaterialPropertyBlock::GetTexture(int id) const
{
    const auto* v = FindValue(_textures, id);
    return v ? v->value.Get() : nullptr;
}

void MaterialPropertyBlock::Clear()
{
    _floats.clear();
    _vectors.clear();
    _textures.clear();
}

namespace {
bool IsUnlitShader(std::string_view name) { return name.starts_with("Unlit/") || name.starts_with("Sprites/"); }
} // namespace

Material::Material(std::string shaderName, std::string name)
    : Object(std::move(name)), _shaderName(std::move(shaderName)), _unlit(IsUnlitShader(_shaderName))
{
    _values.SetColor(kColorId, Color::White());
}

void Material::SetShaderName(std::string name)
{
    _shaderName = std::move(name);
    _unlit = IsUnlitShader(_shaderName);
}

Color Material::GetColorValue() const { return GetColor(kColorId); }
void Material::SetColorValue(const Color& color) { SetColor(kColorId, color); }
Texture* Material::MainTexture() const { return GetTexture(kMainTexId); }
void Material::SetMainTexture(Texture* texture) { SetTexture(kMainTexId, texture); }

float Material::GetFloat(int id) const
{
    // Presence decides, not the value: a material that stores 0 returns 0 even when the global
    // value is 0.5.
    return _values.HasFloat(id) ? _values.GetFloat(id) : Shader::GetGlobalFloat(id);
}

glm::vec4 Material::GetVector(int id) const
{
    return _values.HasVector(id) ? _values.GetVector(id) : Shader::GetGlobalVector(id);
}

} // namespace engine
