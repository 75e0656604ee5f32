#pragma once
// One value of the evaluator: a kind and its content. Values are immutable; strings are shared.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "evaluator/Decimal.h"

namespace evaluator {

class MPVariableInstance;

// Order matches the alternatives of Value's variant.
enum class ValueKind : std::uint8_t {
    None, // an unassigned variable's content
    Boolean,
    Char, // one UTF-16 code unit
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Decimal,
    String, // UTF-16 code units
    DateTime, // only ever given to a variable from outside
    Variable, // a named, assignable slot (on the value stack only)
    Other, // any other kind given from outside
};

// Kind name as the messages write it, without the qualifying prefix ("Int32").
std::string_view KindName(ValueKind kind);
// The qualifying prefix of every type name in messages.
inline constexpr std::string_view TypeNamePrefix = "System.";

// Point in time in 100-nanosecond ticks since 0001-01-01 00:00:00 (no time zone).
struct DateTime {
    std::int64_t Ticks = 0;

    // Throws std::out_of_range for fields outside the calendar.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // General date-and-time text, "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// Base for a value of a kind the evaluator does not know, given to a variable from outside.
class ForeignValue {
public:
    virtual ~ForeignValue() = default;
    // Full type name as messages write it.
    virtual std::string TypeName() const = 0;
    virtual std::u16string Text() const = 0;
};

// The content types held by value (no sharing): Value's plain kinds.
template <class T>
concept PlainContent = std::is_same_v<T, bool> || std::is_same_v<T, char16_t> || std::is_same_v<T, std::int8_t>
    || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t>
    || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t>
    || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, float> || std::is_same_v<T, double>
    || std::is_same_v<T, Decimal> || std::is_same_v<T, DateTime>;

class Value {
public:
    using StringPtr = std::shared_ptr<const std::u16string>;
    using VariablePtr = std::shared_ptr<MPVariableInstance>;
    using ForeignPtr = std::shared_ptr<const ForeignValue>;
    using Storage = std::variant<std::monostate, bool, char16_t, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
        std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double, Decimal, StringPtr, DateTime,
        VariablePtr, ForeignPtr>;

    // None.
    Value() = default;
    // Exactly one of the content types; no conversion picks a kind behind the caller's back.
    template <PlainContent T>
    Value(T content) : _content(content)
    {
    }
    // Replaces the content with a plain one; a content of the kind already held is overwritten
    // in place (what the value stack's reused slots rely on).
    template <PlainContent T>
    void Assign(T content)
    {
        _content = content;
    }
    Value(std::u16string text) : _content(std::make_shared<const std::u16string>(std::move(text))) {}
    Value(const char16_t* text) : Value(std::u16string(text)) {}
    Value(VariablePtr variable) : _content(std::move(variable)) {}
    Value(ForeignPtr foreign) : _content(std::move(foreign)) {}

    ValueKind Kind() const { return static_cast<ValueKind>(_content.index()); }
    bool IsNone() const { return Kind() == ValueKind::None; }
    bool IsVariable() const { return Kind() == ValueKind::Variable; }

    template <class T>
    bool Is() const
    {
        return std::holds_alternative<T>(_content);
    }
    // The content; the kind must match (std::bad_variant_access otherwise).
    template <class T>
    const T& Get() const
    {
        return std::get<T>(_content);
    }
    std::u16string_view StringContent() const { return *std::get<StringPtr>(_content); }
    const VariablePtr& Variable() const { return std::get<VariablePtr>(_content); }
    const ForeignPtr& Foreign() const { return std::get<ForeignPtr>(_content); }
    const Storage& Content() const { return _content; }

    // Type name as messages write it ("System.Int32"); a foreign value names itself. A none value
    // has no type: NoneValueException.
    std::string TypeName() const;

    // The general text of the value: "True"/"False", the character itself, integers in decimal,
    // Single with at most 7 and Double with at most 15 significant digits, Decimal with its scale,
    // the string itself, the date-time's general text; none and variables give "".
    std::u16string Text() const;
    std::string ToString() const;

    // Same kind and same content (floating-point bit for bit, decimals with the same scale,
    // strings by content, variables and foreign values by identity).
    bool IdenticalTo(const Value& other) const;

private:
    Storage _content;
};

} // namespace evaluator
