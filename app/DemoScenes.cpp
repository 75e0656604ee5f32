#include "app/DemoScenes.h"

#include "engine/physics/PhysicsDemo.h"
#include "ui/UiToolkitDemo.h"

// Each demo lives beside what it shows and registers its own scene names here.
void RegisterDemoScenes()
{
    engine::RegisterPhysicsDemoScene();
    RegisterUiToolkitDemoScenes();
}
