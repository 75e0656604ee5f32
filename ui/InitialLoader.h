#pragma once

// Kept for scenes that still carry them: a loader component whose operations change nothing, and
// a scene-parameter class that no code creates or reads.

#include "engine/core/Component.h"
#include "frame/SceneParameter.h"

#include <string>
#include <string_view>
#include <vector>

namespace MinigameCommons {

class InitialLoader : public engine::Component {
public:
    void SetAdditionalDiParams(std::string_view /*loadingSceneName*/, const std::vector<SceneParameter>& /*additionalDiParams*/) {}
    void LoadSceneWithDIParams(std::string_view /*sceneName*/, const std::vector<SceneParameter>& /*addDiParams*/) {}
};

class GlobalMapSceneParams {
public:
    std::string CrossLinkActiveMaterial;
};

} // namespace MinigameCommons
