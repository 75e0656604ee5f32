#pragma once
// Arbitrates the target frame rate between several owners: the lowest request wins, and 60 is
// the ceiling once requests are dropped. Everything is ignored unless control is allowed.

class FrameRateController {
public:
    static constexpr int defaultFrameRate = 60;

    // Off again after every engine reset, with no request held.
    static bool AllowFrameRateControl();
    static void SetAllowFrameRateControl(bool allow);

    // One request per owner; a rate below the current target becomes the target.
    static void Add(const void* owner, int frameRate);
    // Drops the owner's request; unless the target is already below `frameRate`, the target
    // becomes the lowest remaining request, at most 60.
    static void Remove(const void* owner, int frameRate);
    // Drops every request and sets the target to 60.
    static void Reset();

    static int RequestCount();
};
