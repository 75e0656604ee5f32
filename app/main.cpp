#include "engine/core/Time.h"

#include <cstdio>

int main()
{
    std::printf("frame %lld\n", static_cast<long long>(engine::Time::FrameCount()));
    return 0;
}
