#include "engine/rx/FrameScheduler.h"

namespace rx {

void FrameScheduler::Pump(double, double) {}
void FrameScheduler::Reset() {}

} // namespace rx
