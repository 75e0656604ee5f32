/*
 * Builds a mixer from JSON and answers volume and pitch queries on its group tree. FromJson
 * creates the groups parent first, then binds each exposed parameter to one of them, so parameters
 * can only refer to groups already built. Setting a parameter writes straight into its group, and
 * the effective values are computed on demand by walking up the parents, so nothing needs
 * refreshing after a change. Load caches successful results per path, and every caller of one path
 * shares the same mutable mixer.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <unordered_map>

namespace engine {

float AudioMixerGroup::DbToGain(float db)
{
    // At the floor the gain is exactly zero, where the formula would still give 0.0001 for -80 dB.
    // Above it, 0 dB gives 1 and -20 dB gives 0.1.
    if (db <= kSilentDb) return 0.f;
    return std::pow(10.f, db / 20.f);
}

// Multiplies the gains from this group up to the top: -20 dB under a parent at -20 dB gives 0.1 x
// 0.1 = 0.01. One silent ancestor makes the result zero.
float AudioMixerGroup::EffectiveGain() const
{
    float gain = 1.f;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) gain *= DbToGain(g->_volumeDb);
    return gain;
}

float AudioMixerGroup::EffectivePitch() const
{
    float pitch = 1.f;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) pitch *= g->_pitch;
    return pitch;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string* error)
{
    auto fail = [error](std::string why) -> std::shared_ptr<AudioMixer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into a normal failure.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto mixer = std::make_shared<AudioMixer>();
    mixer->_name = doc.value("name", std::string("AudioMixer"));

    const auto groups = doc.find("groups");
    if (groups == doc.end() || !groups->is_object()) return fail("\"groups\" must hold the top group");
    // Adds a group and then its children, calling itself, hence the std::function. A failure deep
    // in the tree passes false all the way up, and the half-built mixer is released when FromJson
    // returns null. The depth limit bounds the recursion on deeply nested input.
    std::function<bool(const nlohmann::json&, AudioMixerGroup*, int)> add = [&](const nlohmann::json& node,
                                                                                 AudioMixerGroup* parent, int depth) {
        if (depth > 32 || !node.is_object() || !node.contains("name") || !node["name"].is_string()) return false;
        auto group = std::make_unique<AudioMixerGroup>();
        group->_name = node["name"].get<std::string>();
        // A slash inside a name would be indistinguishable from the separator in paths and would
        // confuse FindMatchingGroups.
        if (group->_name.empty() || group->_name.find('/') != std::string::npos) return false;
        group->_path = parent ? parent->_path + "/" + group->_name : group->_name;
        group->_parent = parent;
        group->_mixer = mixer.get();
        if (node.contains("volume") && node["volume"].is_number()) group->_volumeDb = node["volume"].get<float>();
        if (node.contains("pitch") && node["pitch"].is_number()) group->SetPitch(node["pitch"].get<float>());
        // Taken before the move empties `group`. The group itself stays put when the vector grows,
        // so the parent pointers of its children remain valid.
        AudioMixerGroup* self = group.get();
        // Pushing before visiting the children gives the depth-first order and keeps the top group
        // at the front, where Master expects it.
        mixer->_groups.push_back(std::move(group));
        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array()) return false;
            for (const auto& child : *children)
                if (!add(child, self, depth + 1)) return false;
        }
        return true;
    };
    if (!add(*groups, nullptr, 0)) return fail("every group needs a name without '/' (and at most 32 levels)");

    if (auto exposed = doc.find("exposedParameters"); exposed != doc.end()) {
        if (!exposed->is_array()) return fail("\"exposedParameters\" is not an array");
        for (const auto& p : *exposed) {
            // A missing key reads as JSON null, which is not a string, so one test covers both
            // absent and wrongly typed values.
            if (!p.is_object() || !p.value("name", nlohmann::json()).is_string() ||
                !p.value("group", nlohmann::json()).is_string())
                return fail("an exposed parameter needs a name and a group");
            const std::string property = p.value("property", std::string("volume"));
            if (property != "volume" && property != "pitch")
                return fail("an exposed parameter's property is \"volume\" or \"pitch\"");
            // When several groups match, the first in tree order is bound; a fuller path picks a
            // specific one.
            auto matches = mixer->FindMatchingGroups(p["group"].get<std::string>());
            if (matches.empty()) return fail("exposed parameter on an unknown group " + p["group"].get<std::string>());
            mixer->_exposed.push_back({p["name"].get<std::string>(), matches.front(),
                                       property == "pitch" ? Property::Pitch : Property::Volume});
        }
    }
    return mixer;
}

namespace {
// Mixers loaded by this run; an engine reset drops them with the engine context.
struct MixerCacheState {
    std::unordered_map<std::string, std::shared_ptr<AudioMixer>> mixers;
};

std::unordered_map<std::string, std::shared_ptr<AudioMixer>>& MixerCache()
{
    return EngineContext::Get<MixerCacheState>().mixers;
}
} // namespace

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path)
{
    auto& cache = MixerCache();
    const std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<AudioMixer> mixer;
    if (auto text = Resources::LoadText(path)) {
        std::string error;
        mixer = FromJson(*text, &error);
        if (!mixer) Log::Error("AudioMixer::Load: " + key + ": " + error);
    } else {
        Log::Error("AudioMixer::Load: " + key + " is missing.");
    }
    // Failures are not stored, so a later call reads the file again.
    if (mixer) cache.emplace(key, mixer);
    return mixer;
}

void AudioMixer::ClearCache()
{
    MixerCache().clear();
}

// Matches whole names at the end of a path: "Music" finds "Master/Music" but not
// "Master/MenuMusic", where the character before the match is 'u'. The size comparison comes first
// so that the index of that character cannot wrap.
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const
{
    std::vector<AudioMixerGroup*> found;
    for (const auto& group : _groups) {
        const std::string& path = group->_path;
        const bool matches = subPath.empty() || path == subPath ||
                             (path.size() > subPath.size() && path.ends_with(subPath) &&
                              path[path.size() - subPath.size() - 1] == '/');
        if (matches) found.push_back(group.get());
    }
    return found;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup* group)
{
    if (!group || group->_mixer != this) return nullptr;
    // The returned pointer addresses the group but shares ownership of the mixer, which owns the
    // group through a unique_ptr. The mixer must itself be held by a shared_ptr, as those from
    // FromJson are, or shared_from_this throws.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), group);
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const
{
    for (const Exposed& e : _exposed)
        if (e.name == name) return &e;
    return nullptr;
}

// The index stays valid for the mixer's life, since the list is filled only in FromJson. With
// duplicate names the first wins, as in FindExposed.
int AudioMixer::ParameterIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < _exposed.size(); ++i)
        if (_exposed[i].name == name) return int(i);
    return -1;
}

bool AudioMixer::SetFloat(int index, float value)
{
    // Negative values are refused before the cast to an unsigned type, so the -1 of ParameterIndex
    // can be passed in directly.
    if (index < 0 || std::size_t(index) >= _exposed.size()) return false;
    const Exposed* e = &_exposed[std::size_t(index)];
    if (e->property == Property::Volume)
        e->group->SetVolumeDb(value);
    else
        e->group->SetPitch(value);
    return true;
}

// On failure `value` is left untouched, so a caller's default survives.
bool AudioMixer::GetFloat(int index, float& value) const
{
    if (index < 0 || std::size_t(index) >= _exposed.size()) return false;
    const Exposed* e = &_exposed[std::size_t(index)];
    value = e->property == Property::Volume ? e->group->VolumeDb() : e->group->Pitch();
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value)
{
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    if (e->property == Property::Volume)
        e->group->SetVolumeDb(value);
    else
        e->group->SetPitch(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const
{
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    value = e->property == Property::Volume ? e->group->VolumeDb() : e->group->Pitch();
    return true;
}

} // namespace engine
