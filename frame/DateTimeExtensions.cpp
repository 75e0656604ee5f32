/*
 * The week start is computed in local calendar fields, which mktime turns back into a time point.
 */
#include "frame/DateTimeExtensions.h"

#include <ctime>

std::chrono::system_clock::time_point DateTimeExtensions::StartOfWeek(std::chrono::system_clock::time_point,
                                                                      DayOfWeek)
{
    return StartOfWeekAt(std::chrono::system_clock::now());
}

std::chrono::system_clock::time_point DateTimeExtensions::StartOfWeekAt(std::chrono::system_clock::time_point now)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int firstWeekday = int(DayOfWeek::Sunday);
    // May fall below 1: Wednesday the 2nd gives 2 - 3 = -1, which mktime carries into the previous
    // month.
    local.tm_mday += firstWeekday - local.tm_wday;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime decide whether daylight saving applies at that midnight.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}
