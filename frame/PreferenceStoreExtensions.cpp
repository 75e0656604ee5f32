/*
 * Splits a vector or rotation into float preferences and joins them again. The setters, getters,
 * checks and deletions build their entry names through Key, so they agree on where a component
 * lives. Both types share the x, y and z entries, so a vector and a rotation need different keys
 * or they overwrite each other.
 */
#include "frame/PreferenceStoreExtensions.h"

#include "engine/prefs/PlayerPrefs.h"

#include <string>

using engine::PlayerPrefs;

namespace {
// For example, "pos" and ".x" give "pos.x".
std::string Key(std::string_view key, std::string_view suffix)
{
    std::string k(key);
    k.append(suffix);
    return k;
}
} // namespace

void PreferenceStoreExtensions::SetVector3(std::string_view key, const glm::vec3& value)
{
    PlayerPrefs::SetFloat(Key(key, xComponentKey), value.x);
    PlayerPrefs::SetFloat(Key(key, yComponentKey), value.y);
    PlayerPrefs::SetFloat(Key(key, zComponentKey), value.z);
}

glm::vec3 PreferenceStoreExtensions::GetVector3(std::string_view key, const glm::vec3& defaultValue)
{
    return {PlayerPrefs::GetFloat(Key(key, xComponentKey), defaultValue.x),
            PlayerPrefs::GetFloat(Key(key, yComponentKey), defaultValue.y),
            PlayerPrefs::GetFloat(Key(key, zComponentKey), defaultValue.z)};
}

// One missing component makes this false, although GetVector3 would still return the stored ones
// mixed with defaults.
bool PreferenceStoreExtensions::HasVector3(std::string_view key)
{
    return PlayerPrefs::HasKey(Key(key, xComponentKey)) && PlayerPrefs::HasKey(Key(key, yComponentKey)) &&
           PlayerPrefs::HasKey(Key(key, zComponentKey));
}

void PreferenceStoreExtensions::DeleteVector3(std::string_view key)
{
    PlayerPrefs::DeleteKey(Key(key, xComponentKey));
    PlayerPrefs::DeleteKey(Key(key, yComponentKey));
    PlayerPrefs::DeleteKey(Key(key, zComponentKey));
}

void PreferenceStoreExtensions::SetQuaternion(std::string_view key, const glm::quat& value)
{
    PlayerPrefs::SetFloat(Key(key, xComponentKey), value.x);
    PlayerPrefs::SetFloat(Key(key, yComponentKey), value.y);
    PlayerPrefs::SetFloat(Key(key, zComponentKey), value.z);
    PlayerPrefs::SetFloat(Key(key, wComponentKey), value.w);
}

glm::quat PreferenceStoreExtensions::GetQuaternion(std::string_view key, const glm::quat& defaultValue)
{
    // The glm constructor takes w first, unlike the order in which SetQuaternion writes.
    return glm::quat(PlayerPrefs::GetFloat(Key(key, wComponentKey), defaultValue.w),
                     PlayerPrefs::GetFloat(Key(key, xComponentKey), defaultValue.x),
                     PlayerPrefs::GetFloat(Key(key, yComponentKey), defaultValue.y),
                     PlayerPrefs::GetFloat(Key(key, zComponentKey), defaultValue.z));
}

// A stored rotation also satisfies HasVector3 for the same key; only the w entry tells the two
// apart.
bool PreferenceStoreExtensions::HasQuaternion(std::string_view key)
{
    return HasVector3(key) && PlayerPrefs::HasKey(Key(key, wComponentKey));
}

void PreferenceStoreExtensions::DeleteQuaternion(std::string_view key)
{
    // Removes the three shared entries, leaving just w to delete here.
    DeleteVector3(key);
    PlayerPrefs::DeleteKey(Key(key, wComponentKey));
}
