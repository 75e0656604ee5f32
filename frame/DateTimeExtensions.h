#pragma once
// Date helpers.

#include <chrono>

class DateTimeExtensions {
public:
    enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

    // Local midnight of today plus (first weekday - today's weekday) days, where the first weekday
    // is Sunday; neither argument is read (kept for its callers' signature).
    static std::chrono::system_clock::time_point StartOfWeek(std::chrono::system_clock::time_point date,
                                                             DayOfWeek startOfWeek);
    // The same for a given "now" (tests).
    static std::chrono::system_clock::time_point StartOfWeekAt(std::chrono::system_clock::time_point now);
};
