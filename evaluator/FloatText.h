#pragma once
// Culture-invariant reading and writing of binary floating-point numbers: "." is the only
// decimal point, whatever the process locale says.

#include <optional>
#include <string>
#include <string_view>

namespace evaluator {

// Whole text as a number ("1.5", "-2E+10"); none when it is not one. A magnitude beyond the
// kind's range comes back as an infinity, a tiny one as a denormal or zero.
std::optional<double> ParseInvariantDouble(std::string_view text);
std::optional<float> ParseInvariantSingle(std::string_view text);

// General text with at most `significantDigits` digits: fixed notation while the decimal
// exponent lies in -4..significantDigits-1, else "d.dddE+XX"; "NaN", "Infinity", "-Infinity";
// a negative zero keeps its sign ("-0").
std::string FormatGeneral(double value, int significantDigits);
inline std::string FormatDouble(double value) { return FormatGeneral(value, 15); }
std::string FormatSingle(float value);

} // namespace evaluator
