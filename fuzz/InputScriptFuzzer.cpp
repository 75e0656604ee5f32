// Input scripts: any text parses into a bounded, ordered list of events plus the lines it
// could not read.

#include "fuzz/FuzzTarget.h"

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const engine::InputScriptParse parsed = engine::InputScript::Parse(wnx::fuzz::Text(data, size));
    const auto& events = parsed.script.Events();
    wnx::fuzz::Check(events.size() <= 200'000, "more events than a script may hold");
    std::int64_t previous = 0;
    for (const engine::ScriptedEvent& e : events) {
        // The farthest event: the last frame, then a swipe of 10,000 frames and its lift.
        wnx::fuzz::Check(e.frame >= previous && e.frame <= 100'000'000 + 10'001, "event frames out of order or range");
        previous = e.frame;
    }
    for (const engine::InputScriptError& error : parsed.errors) (void)error.ToString();
    return 0;
}
