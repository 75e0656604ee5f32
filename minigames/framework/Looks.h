#pragma once
// The scenes' shorthand for a look: a primitive in its own colour under `parent`, turned by Euler
// degrees, without a collider (engine::CreateLook).

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/MeshRenderer.h"

#include <string>

namespace Minigames::Framework {

inline engine::GameObject* Look(engine::Transform* parent, engine::PrimitiveType type, const std::string& name, const glm::vec3& at,
                                const glm::vec3& scale, const engine::Color& color, const glm::vec3& degrees = glm::vec3(0.f))
{
    return engine::CreateLook(type, name, parent, at, scale, color, engine::QuatFromEuler(degrees));
}

} // namespace Minigames::Framework
