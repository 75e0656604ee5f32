/*
 * Defines the flag sets that choose the built-in members and the calls that append them to the
 * caller's lists. A caller combines flags with | and removes some with & and ~, then passes the
 * set to a Register method, which tests it row by row with HasFlag. The three enums are separate
 * types, so an operator flag cannot be passed where a function flag is expected.
 */
#pragma once
// The built-in data types, casts, operators and functions, chosen by flag sets, and the order in
// which they are registered (which is the order in which they are tried on the text).

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace evaluator {

// Forward declarations are enough here because a shared_ptr may name an incomplete type; code that
// creates the objects needs the full class definitions.
class MPDataType;
class MPOperator;
class MPFunction;

using DataTypeList = std::vector<std::shared_ptr<MPDataType>>;
using OperatorList = std::vector<std::shared_ptr<MPOperator>>;
using FunctionList = std::vector<std::shared_ptr<MPFunction>>;

struct MPDefault {
    // Each kind has its own bit. Names such as Short, Int and Float are second names for the same
    // bit, so choosing both Int and Int32 still registers one instance.
    enum class DataTypes : std::uint32_t {
        None = 0,
        Boolean = 1u << 0,
        Byte = 1u << 1,
        Char = 1u << 2,
        Decimal = 1u << 3,
        Double = 1u << 4,
        Int16 = 1u << 5,
        Short = Int16,
        Int32 = 1u << 6,
        Int = Int32,
        Int64 = 1u << 7,
        Long = Int64,
        SByte = 1u << 8,
        Single = 1u << 9,
        Float = Single,
        String = 1u << 10,
        UInt16 = 1u << 11,
        UShort = UInt16,
        UInt32 = 1u << 12,
        UInt = UInt32,
        UInt64 = 1u << 13,
        ULong = UInt64,
        Variable = 1u << 14,
        // Sets the unassigned bits too, so a flag added later is part of All without a change
        // here.
        All = 0xFFFFFFFFu,
    };

    enum class Operators : std::uint32_t {
        None = 0,
        Addition = 1u << 0,
        Complement = 1u << 1,
        ConditionalAnd = 1u << 2,
        ConditionalOr = 1u << 3,
        Division = 1u << 4,
        Equality = 1u << 5,
        Inequality = 1u << 6,
        LeftShift = 1u << 7,
        LogicalAnd = 1u << 8,
        LogicalOr = 1u << 9,
        LogicalXOr = 1u << 10,
        // bit 11 belongs to no operator
        Modulo = 1u << 12,
        Multiplication = 1u << 13,
        Negative = 1u << 14,
        Not = 1u << 15,
        Positive = 1u << 16,
        RelationalLarger = 1u << 17,
        RelationalLargerEqual = 1u << 18,
        RelationalSmaller = 1u << 19,
        RelationalSmallerEqual = 1u << 20,
        RightShift = 1u << 21,
        Subtraction = 1u << 22,
        Assignment = 1u << 23,
        All = 0xFFFFFFFFu,
    };

    enum class Functions : std::uint32_t {
        None = 0,
        Abs = 1u << 0,
        Acos = 1u << 1,
        Asin = 1u << 2,
        Atan = 1u << 3,
        Atan2 = 1u << 4,
        Ceiling = 1u << 5,
        Cos = 1u << 6,
        Cosh = 1u << 7,
        Exp = 1u << 8,
        Floor = 1u << 9,
        Log = 1u << 10,
        Log10 = 1u << 11,
        Max = 1u << 12,
        Min = 1u << 13,
        Pow = 1u << 14,
        Round = 1u << 15,
        Sign = 1u << 16,
        Sin = 1u << 17,
        Sqrt = 1u << 18,
        Tan = 1u << 19,
        Tanh = 1u << 20,
        Truncate = 1u << 21,
        All = 0xFFFFFFFFu,
    };

    // Append one new instance of each chosen member, in the fixed order of each kind.
    static void RegisterDataTypes(DataTypeList& typeList, DataTypes types);
    // The casts are chosen by the data-type flags (Variable adds none).
    static void RegisterTypeCasts(OperatorList& operatorList, DataTypes casts);
    static void RegisterOperators(OperatorList& operatorList, Operators operators);
    static void RegisterFunctions(FunctionList& functionList, Functions functions);
};

// Limits the operators below to these three enums, so they do not take part in overload resolution
// for other enum types in the namespace.
template <class E>
concept FlagSet = std::is_same_v<E, MPDefault::DataTypes> || std::is_same_v<E, MPDefault::Operators>
    || std::is_same_v<E, MPDefault::Functions>;

template <FlagSet E>
constexpr E operator|(E a, E b)
{
    return static_cast<E>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
template <FlagSet E>
constexpr E operator&(E a, E b)
{
    return static_cast<E>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// Sets the unassigned bits as well, which does no harm once the result is masked: All & ~Variable
// is 0xFFFFBFFF, everything but bit 14.
template <FlagSet E>
constexpr E operator~(E a)
{
    return static_cast<E>(~static_cast<std::uint32_t>(a));
}
// True when the two share at least one bit, not when `set` holds all of `flag`. For a single-bit
// flag the two mean the same; for a combined one, HasFlag(Byte, Boolean | Byte) is true. With None
// on either side the answer is false.
template <FlagSet E>
constexpr bool HasFlag(E set, E flag)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

} // namespace evaluator
