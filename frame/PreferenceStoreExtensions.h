#pragma once
// Vectors and rotations in the preference store, one float entry per component under the
// caller's key followed by ".x", ".y", ".z" (and ".w").

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

class PreferenceStoreExtensions {
public:
    static constexpr std::string_view xComponentKey = ".x";
    static constexpr std::string_view yComponentKey = ".y";
    static constexpr std::string_view zComponentKey = ".z";
    static constexpr std::string_view wComponentKey = ".w";

    static void SetVector3(std::string_view key, const glm::vec3& value);
    // Each component falls back to the default's own.
    static glm::vec3 GetVector3(std::string_view key, const glm::vec3& defaultValue);
    static glm::vec3 GetVector3(std::string_view key) { return GetVector3(key, glm::vec3(0.f)); }
    static bool HasVector3(std::string_view key);
    static void DeleteVector3(std::string_view key);

    static void SetQuaternion(std::string_view key, const glm::quat& value);
    static glm::quat GetQuaternion(std::string_view key, const glm::quat& defaultValue);
    static glm::quat GetQuaternion(std::string_view key) { return GetQuaternion(key, glm::quat(1.f, 0.f, 0.f, 0.f)); }
    static bool HasQuaternion(std::string_view key);
    static void DeleteQuaternion(std::string_view key);
};
