#pragma once
// The platform store's receipt made into one JSON object before it goes to the game server: a
// store nests its parts as JSON text inside strings (the payload, inside it the purchase), and
// the server reads them as members. Nothing in it may change on the way, or the server cannot
// match the purchase and it stays pending for good: a number-like text becomes a number only
// when it writes back as exactly the same text and every JSON reader holds it exactly (an
// integer within +-2^53); a receipt the reader cannot hold exactly, or nested deeper than
// MaxDepth, goes as it came, and a nested text that would pass MaxDepth stays a text.

#include <string>
#include <string_view>

namespace Lobby::Logic::StoreReceipt {

// Objects and arrays, counting those inside nested texts.
inline constexpr int MaxDepth = 32;

// The object `json` with every member whose text reads as JSON replaced by that value (nested
// objects treated the same way), written as indented JSON; `json` itself when it is no object.
std::string FixNestedJson(std::string_view json);

} // namespace Lobby::Logic::StoreReceipt
