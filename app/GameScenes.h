#pragma once

// The scenes of the build, registered by name before the first scene loads.
void RegisterGameScenes();
