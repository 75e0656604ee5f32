#pragma once
// The audio mixer model: a tree of groups addressed by path ("Master/MusicMaster/Music"), each
// with a volume in decibels and a pitch factor, and named float parameters exposed on them.
// A source routed to a group is heard at its own volume times the gain of the group and of each
// group above it; -80 dB is silence.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    static constexpr float kSilentDb = -80.f;

    const std::string& Name() const { return _name; }
    // The names from the top group down to this one, joined by '/'.
    const std::string& Path() const { return _path; }
    AudioMixerGroup* Parent() const { return _parent; }
    AudioMixer* Mixer() const { return _mixer; }

    float VolumeDb() const { return _volumeDb; }
    void SetVolumeDb(float db) { _volumeDb = db; }
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch < 0.f ? 0.f : pitch; }

    // Linear gain of this group and its ancestors.
    float EffectiveGain() const;
    float EffectivePitch() const;

    static float DbToGain(float db);

private:
    friend class AudioMixer;
    std::string _name, _path;
    AudioMixerGroup* _parent = nullptr;
    AudioMixer* _mixer = nullptr;
    float _volumeDb = 0.f;
    float _pitch = 1.f;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    enum class Property { Volume, Pitch };

    // From JSON: {"name", "groups": {"name", "children": [...]}, "exposedParameters":
    // [{"name", "group", "property": "volume" | "pitch"}]}. Null (reason in `error`) otherwise.
    static std::shared_ptr<AudioMixer> FromJson(std::string_view text, std::string* error = nullptr);
    // The mixer asset at `path` under the asset folder, read once per run; null (logged) when
    // missing or malformed.
    static std::shared_ptr<AudioMixer> Load(std::string_view path);
    static void ClearCache();

    const std::string& Name() const { return _name; }
    AudioMixerGroup* Master() const { return _groups.empty() ? nullptr : _groups.front().get(); }
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    // The groups whose path is `subPath` or ends with "/" + `subPath`, in tree order (depth first);
    // every group for the empty text.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    // A group kept alive with its mixer, for routing sources.
    std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* group);

    // Exposed parameters. False for a name the mixer does not expose.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // The same by index, for code that sets a parameter every frame: -1 for an unknown name.
    int ParameterIndex(std::string_view name) const;
    bool SetFloat(int index, float value);
    bool GetFloat(int index, float& value) const;

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
        Property property;
    };
    const Exposed* FindExposed(std::string_view name) const;

    std::string _name;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::vector<Exposed> _exposed;
};

} // namespace engine
