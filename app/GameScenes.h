#pragma once

// The scenes of the build, registered by name before the first scene loads.
void RegisterGameScenes();

// The run's one event system with the game's pointer input, kept across scene changes (made once).
void EnsureEventSystem();
