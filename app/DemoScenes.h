#pragma once

// Small scenes that show one piece of the toolkit on its own, for `game --scene NAME` and for
// screenshots; they are registered beside the game's scenes and never loaded by the game itself.
void RegisterDemoScenes();
