/*
 * Turns decimal text into binary floating-point numbers and back, with the same result under every
 * process locale. Reading filters the characters first, then hands the text to the C library with
 * a fixed "C" locale and accepts it only if the whole of it was used. Writing lets std::to_chars
 * round to the wanted digits, then takes that output apart and lays the digits out in fixed or
 * exponent form.
 */
#include "evaluator/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace evaluator {

namespace {

locale_t InvariantLocale()
{
    // Created on the first call and kept for the life of the process, so later parses reuse it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtod accepts more than numbers ("inf", "nan", hexadecimal, leading blanks); only plain
// decimal text is wanted here.
bool IsPlainNumber(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
        if (!ok)
            return false;
    }
    return true;
}

template <class T, class Fn>
std::optional<T> Parse(std::string_view text, Fn fn)
{
    if (!IsPlainNumber(text))
        return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    T value = fn(copy.c_str(), &end, InvariantLocale());
    // The character filter lets malformed text such as "1e" or "1-2" through; the conversion then
    // stops early and this comparison rejects it.
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ParseInvariantDouble(std::string_view text)
{
    return Parse<double>(text, strtod_l);
}

std::optional<float> ParseInvariantSingle(std::string_view text)
{
    return Parse<float>(text, strtof_l);
}

namespace {

// `digits` has no point and `exponent` is the power of ten of its first digit: "12" with exponent
// 3 gives "1200", with 0 "1.2" and with -3 "0.0012".
std::string FormatDigits(bool negative, std::string digits, int exponent, int significantDigits)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (negative)
        out.push_back('-');
    if (exponent >= significantDigits || exponent < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        int e = std::abs(exponent);
        if (e < 10)
            out.push_back('0');
        out.append(std::to_string(e));
        return out;
    }
    if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
        return out;
    }
    auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out.append(digits);
        out.append(intDigits - digits.size(), '0');
        return out;
    }
    out.append(digits, 0, intDigits);
    out.push_back('.');
    out.append(digits, intDigits, std::string::npos);
    return out;
}

template <class T>
std::string Format(T value, int significantDigits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    bool negative = std::signbit(value);
    if (value == 0)
        return negative ? "-0" : "0";
    char buffer[64];
    // Rounding happens here, so a carry is already in the exponent: 9.96 to two digits is
    // "1.0e+01", which ends as "10".
    auto res = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
        significantDigits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(res.ptr - buffer));
    auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    auto expText = text.substr(e + 1);
    // from_chars reads a leading minus but refuses a plus.
    if (!expText.empty() && expText[0] == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    return FormatDigits(negative, digits, exponent, significantDigits);
}

} // namespace

std::string FormatGeneral(double value, int significantDigits)
{
    // The lower bound keeps the precision passed to to_chars, one less than this, from going
    // negative.
    return Format(value, std::clamp(significantDigits, 1, 17));
}

std::string FormatSingle(float value)
{
    return Format(value, 7);
}

} // namespace evaluator
