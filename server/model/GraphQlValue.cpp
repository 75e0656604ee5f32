#include "server/model/GraphQlValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Lobby::Model::Generated {

GraphQlDateTime GraphQlMaxDateTime()
{
    using namespace std::chrono;
    return GraphQlDateTime{sys_days{year{9999} / December / 31}} + hours{23} + minutes{59} + seconds{59} +
           milliseconds{999};
}

std::optional<GraphQlDecimal> GraphQlDecimal::Parse(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint64_t units = 0;
    int scale = 0;
    bool point = false;
    bool any = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '.' && !point)
        {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        any = true;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (units > (limit - digit) / 10)
            return std::nullopt;
        units = units * 10 + digit;
        if (point)
            ++scale;
    }
    if (!any || scale > 18)
        return std::nullopt;
    GraphQlDecimal result;
    result.Units = negative ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units);
    result.Scale = static_cast<std::uint8_t>(scale);
    return result;
}

std::optional<GraphQlDecimal> GraphQlDecimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return std::nullopt;
    return Parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void GraphQlDecimal::AppendTo(std::string& out) const
{
    const bool negative = Units < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(Units) : static_cast<std::uint64_t>(Units);
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)error;
    std::string_view text(digits, static_cast<std::size_t>(end - digits));
    if (negative)
        out += '-';
    if (Scale == 0)
    {
        out += text;
        return;
    }
    if (text.size() <= Scale)
    {
        out += "0.";
        out.append(Scale - text.size(), '0');
        out += text;
        return;
    }
    out += text.substr(0, text.size() - Scale);
    out += '.';
    out += text.substr(text.size() - Scale);
}

std::string GraphQlDecimal::ToString() const
{
    std::string out;
    AppendTo(out);
    return out;
}

GraphQlArguments::GraphQlArguments(std::initializer_list<Entry> entries)
{
    for (const auto& [name, value] : entries)
        Add(name, value);
}

GraphQlArguments& GraphQlArguments::Add(std::string_view name, GraphQlValue value)
{
    for (auto& entry : _entries)
        if (entry.first == name)
        {
            entry.second = std::move(value);
            return *this;
        }
    _entries.emplace_back(std::string(name), std::move(value));
    return *this;
}

const GraphQlValue* GraphQlArguments::Find(std::string_view name) const
{
    for (const auto& entry : _entries)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

}  // namespace Lobby::Model::Generated
