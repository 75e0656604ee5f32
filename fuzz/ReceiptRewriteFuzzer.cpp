// The store receipt rewrite: any text goes to the server either as it came or as one JSON object
// that reads back, whatever the nesting, the numbers or the bytes inside its texts.

#include "fuzz/FuzzTarget.h"

#include "lobby/logic/StoreReceipt.h"

#include <nlohmann/json.hpp>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = wnx::fuzz::Text(data, size);
    const std::string fixed = Lobby::Logic::StoreReceipt::FixNestedJson(text);
    if (fixed == text) return 0;
    // Rewritten: the input was an object, and what goes out is one too.
    const nlohmann::ordered_json out = nlohmann::ordered_json::parse(fixed, nullptr, false);
    wnx::fuzz::Check(!out.is_discarded(), "a rewritten receipt does not parse");
    wnx::fuzz::Check(out.is_object(), "a rewritten receipt is no object");
    const nlohmann::ordered_json in = nlohmann::ordered_json::parse(text, nullptr, false);
    wnx::fuzz::Check(!in.is_discarded() && in.is_object(), "a receipt that was no object was rewritten");
    wnx::fuzz::Check(in.size() == out.size(), "the rewrite changed the receipt's members");
    return 0;
}
