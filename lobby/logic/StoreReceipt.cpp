/*
 * Expands a receipt in place: each member whose text reads as JSON is replaced by the parsed
 * value, and objects found that way are expanded in turn. ReadExact scans a text once for depth
 * and number size, then parses it into a tree. A nested text that fails any check stays the string
 * it was, while an outer text that fails is returned untouched. The ordered JSON type keeps
 * members in their incoming order.
 */
#include "lobby/logic/StoreReceipt.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace Lobby::Logic::StoreReceipt {
namespace {

using Json = nlohmann::ordered_json;

// Refuses, before a tree is built, a text nested deeper than allowed or holding a number the
// tree cannot keep: an integer too long for 64 bits arrives as a float and would be written back
// with other digits.
class ExactnessCheck final : public nlohmann::json_sax<Json> {
public:
    explicit ExactnessCheck(int maxDepth) : _depthLeft(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t& text) override
    {
        // An integer past 64 bits, such as 18446744073709551616, has neither point nor exponent
        // and is refused; 1.5 and 1e3 pass.
        return text.find_first_of(".eE") != string_t::npos;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return false; }
    // Returning false stops the parse. With a budget of 1, {"a":1} passes at 0 and {"a":{}} is
    // refused at -1; closing a container gives its level back, so siblings do not add up.
    bool start_object(std::size_t) override { return --_depthLeft >= 0; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return ++_depthLeft, true; }
    bool start_array(std::size_t) override { return --_depthLeft >= 0; }
    bool end_array() override { return ++_depthLeft, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int _depthLeft;
};

std::optional<Json> ReadExact(std::string_view text, int maxDepth)
{
    ExactnessCheck check(maxDepth);
    if (maxDepth < 0 || !Json::sax_parse(text, &check))
        return std::nullopt;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// A number read from `text` that every reader gives back as `text`.
bool WritesBackExactly(const Json& number, std::string_view text)
{
    constexpr std::int64_t ExactDoubleLimit = std::int64_t{1} << 53;
    if (number.is_number_unsigned() && number.get<std::uint64_t>() > std::uint64_t(ExactDoubleLimit))
        return false;
    // is_number_integer is also true for unsigned values, which were checked above.
    if (number.is_number_integer() && !number.is_number_unsigned()) {
        const std::int64_t value = number.get<std::int64_t>();
        if (value > ExactDoubleLimit || value < -ExactDoubleLimit)
            return false;
    }
    // "1.50" would come back as 1.5 and "-0" as 0, so both stay texts.
    return number.dump() == text;
}

// `object` sits inside `depth` containers, itself included.
Json FixObject(Json object, int depth)
{
    for (auto& member : object.items()) {
        Json& value = member.value();
        if (!value.is_string())
            continue;
        const std::string& text = value.get_ref<const std::string&>();
        if (text.empty())
            continue;
        // A text in the outermost object may use 31 more levels; at depth 32 the budget is 0 and
        // only scalars are read.
        std::optional<Json> parsed = ReadExact(text, MaxDepth - depth);
        if (!parsed)
            continue;
        if (parsed->is_number() && !WritesBackExactly(*parsed, text))
            continue;
        // `text` refers into `value` and dies with this assignment, so it must not be used
        // afterwards.
        value = parsed->is_object() ? FixObject(std::move(*parsed), depth + 1) : std::move(*parsed);
    }
    return object;
}

} // namespace

std::string FixNestedJson(std::string_view json)
{
    std::optional<Json> parsed = ReadExact(json, MaxDepth);
    if (!parsed || !parsed->is_object())
        return std::string(json);
    return FixObject(std::move(*parsed), 1).dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace Lobby::Logic::StoreReceipt
