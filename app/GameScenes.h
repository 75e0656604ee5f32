#pragma once

// The scenes of the build, registered by name before the first scene loads.
void RegisterGameScenes();

// A scene loaded on its own (`game --scene NAME`) rather than through the game flow: the event
// system the start-up scene would have made, and the scene's root container loaded and started
// as the scene loader does, without the lobby's parameters. A scene without one is left as it is.
void StartLoadedSceneAlone();
