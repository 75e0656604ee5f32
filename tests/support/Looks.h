#pragma once
// What a scene's object kinds look like: every kind a scene builds for play must draw something,
// and every mesh it draws must have a material of its own with its own colour, never the engine's
// shared default (drawn plain white), so that a look cannot quietly become an empty object again.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace wnx::test {

// The path of `go` below `kind` ("Kind/Child/Grandchild").
inline std::string PathBelow(const engine::GameObject* kind, const engine::GameObject* go)
{
    std::string path = go->Name();
    for (const engine::Transform* t = go->GetTransform()->Parent(); t && go != kind; t = t->Parent()) {
        path = t->GetGameObject()->Name() + "/" + path;
        if (t->GetGameObject() == kind) break;
    }
    return path;
}

// What is wrong with the look of one kind (its object and everything under it, inactive parts
// included): empty when it draws and every mesh renderer has a coloured material of its own.
inline std::vector<std::string> LookFaults(const engine::GameObject* kind)
{
    std::vector<std::string> faults;
    if (!kind) return {"(missing kind)"};
    const std::vector<engine::MeshRenderer*> renderers = kind->GetComponentsInChildren<engine::MeshRenderer>(true);
    if (renderers.empty()) faults.push_back(kind->Name() + ": draws nothing");
    for (const engine::MeshRenderer* r : renderers) {
        const engine::Material* material = r->SharedMaterial();
        const std::string where = PathBelow(kind, r->GetGameObject());
        if (!material) faults.push_back(where + ": no material");
        else if (material->Name() == "Default-Material") faults.push_back(where + ": the shared default material");
        else if (!material->HasProperty("_Color")) faults.push_back(where + ": no colour of its own");
    }
    return faults;
}

// Expects every kind to draw in colours of its own, naming the kind whose look is at fault.
inline void ExpectOwnColours(const std::vector<const engine::GameObject*>& kinds)
{
    for (const engine::GameObject* kind : kinds) EXPECT_THAT(LookFaults(kind), ::testing::IsEmpty()) << kind->Name();
}

} // namespace wnx::test
