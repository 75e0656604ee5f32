#pragma once
// A minigame opened on its own (`game --scene NAME`), the way the lobby's loader opens it: through
// the empty scene, its physics settings applied, its root container loaded and started, with what
// a run needs bound from defaults: a training run with no ticket spent, no score sent (the best
// is kept on the device), the rules shown. Its roads back to the lobby and into another run open
// the minigame again.

#include "minigames/framework/MinigameContract.h"

#include <string_view>

namespace MinigameCommons {
class DependancyContainer;
}

namespace StandaloneScene {

// Whether `name` is one of the build's minigame scenes.
bool IsMinigame(std::string_view name);
// Starts opening the minigame `name` (it loads over the next frames); false when the build lacks it.
// A challenge run (`mode`) shows that mode's popups, still with no ticket and no score sent.
bool Open(std::string_view name,
          Minigames::Framework::MinigameMode mode = Minigames::Framework::MinigameMode::Training);
// The root container of the minigame opened this way, once it has loaded; null before.
MinigameCommons::DependancyContainer* Container();

} // namespace StandaloneScene
