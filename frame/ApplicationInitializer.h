#pragma once

// The first scene's start-up: three whole frames pass before the game flow takes over, so
// every object of the first scene has started and drawn once.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>

namespace MinigameCommons {

class ApplicationInitializer : public engine::Component {
public:
    // The game flow's initialisation; set by the application before the first scene starts.
    static void SetGameFlowInitialize(std::function<void()> initialize);

    void Start() override;

private:
    engine::Routine Initialize();
};

} // namespace MinigameCommons
