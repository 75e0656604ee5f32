#include "engine/core/TaskRuntime.h"

namespace engine {

void TaskRuntime::Pump() {}
void TaskRuntime::Reset() {}

} // namespace engine
