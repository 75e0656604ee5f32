#include "app/DemoScenes.h"

// Each demo lives beside what it shows and registers its own scene names here.
void RegisterDemoScenes() {}
