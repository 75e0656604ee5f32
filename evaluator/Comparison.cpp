/*
 * Turns a pair of operands into one of four orders and then asks whether the operator's comparison
 * holds for that order. Compare is the shared centre: the virtual ApplyBinary and the static entry
 * points pass it a comparison kind and an operator text. Matching is separate from evaluation and
 * decides only whether the operator stands at the start of the remaining expression. No state
 * changes during a comparison apart from the value stack, which receives one Boolean on success.
 */
#include "evaluator/Comparison.h"

#include "evaluator/Promotion.h"

namespace evaluator {

namespace {

// The outcome of an ordered pair: "unordered" is a NaN on either side, under which only "!="
// holds.
enum class Order { Less, Equal, Greater, Unordered };

// A NaN pair arrives as Unordered, so NotEqual gives true and the other five kinds give false.
bool Holds(ComparisonKind c, Order o)
{
    switch (c) {
    case ComparisonKind::Equal: return o == Order::Equal;
    case ComparisonKind::NotEqual: return o != Order::Equal;
    case ComparisonKind::Larger: return o == Order::Greater;
    case ComparisonKind::LargerEqual: return o == Order::Greater || o == Order::Equal;
    case ComparisonKind::Smaller: return o == Order::Less;
    case ComparisonKind::SmallerEqual: return o == Order::Less || o == Order::Equal;
    }
    return false;
}

bool IsEquality(ComparisonKind c)
{
    return c == ComparisonKind::Equal || c == ComparisonKind::NotEqual;
}

// Function object handed to WithPromoted, which needs one callable for whatever type the operands
// are promoted to. Both arguments must already have the same type T.
struct OrderOf {
    template <class T>
    Order operator()(T a, T b) const
    {
        if constexpr (std::is_same_v<T, Decimal>) {
            int c = Decimal::Compare(a, b);
            return c < 0 ? Order::Less : c > 0 ? Order::Greater : Order::Equal;
        } else {
            // IEEE 754 for Single and Double: -0 equals +0, a NaN is unordered.
            if (a < b)
                return Order::Less;
            if (a > b)
                return Order::Greater;
            // Equality is tested explicitly because a NaN fails all three tests and must not be
            // reported as equal.
            if (a == b)
                return Order::Equal;
            return Order::Unordered;
        }
    }
};

} // namespace

// Returns the number of characters consumed, or -1 for no match. "<" also matches the start of
// "<=5" with length 1, so this test alone does not tell the two operators apart.
int MPComparison::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    if (IsUnary(previousToken) || expression.size() < key.size())
        return -1;
    // The keys are ASCII: a plain prefix test for the two-character ones.
    for (std::size_t i = 0; i < key.size(); ++i)
        if (expression[i] != static_cast<char16_t>(key[i]))
            return -1;
    // "<" and ">" refuse a doubled character, which is a shift.
    if (key.size() == 1 && expression.size() > 1 && expression[1] == expression[0])
        return -1;
    return static_cast<int>(key.size());
}

void MPComparison::Compare(ValueStack& output, ComparisonKind comparison, const std::string& key, const Value& left,
    const Value& right)
{
    // None is refused before the kinds are looked at, so it raises its own exception and not the
    // one for mismatched types.
    if (left.IsNone() || right.IsNone())
        throw NoneValueException();
    const ValueKind lk = left.Kind();
    const ValueKind rk = right.Kind();
    Order order = Order::Unordered;
    if (lk == ValueKind::Int32 && rk == ValueKind::Int32) {
        // The balances' kind, promoted to itself.
        order = OrderOf{}(left.Get<std::int32_t>(), right.Get<std::int32_t>());
    } else if (IsNumericKind(lk) && IsNumericKind(rk)) {
        // Two numeric kinds can still lack a common kind; such a pair is refused like any other
        // unsuitable one.
        ValueKind kind = PromotedKind(lk, rk);
        if (kind == ValueKind::None)
            throw InvalidOperatorTypesException(key, left, right);
        order = WithPromoted(kind, left, right, OrderOf{});
    } else if (lk == ValueKind::Boolean && rk == ValueKind::Boolean && IsEquality(comparison)) {
        // Less merely means "different" here. That is harmless because IsEquality admits only "=="
        // and "!=", which look at nothing but Equal.
        order = left.Get<bool>() == right.Get<bool>() ? Order::Equal : Order::Less;
    } else if (lk == ValueKind::String && rk == ValueKind::String && IsEquality(comparison)) {
        order = left.StringContent() == right.StringContent() ? Order::Equal : Order::Less;
    } else if (lk == ValueKind::DateTime && rk == ValueKind::DateTime) {
        // Our date-time carries its time value alone (no kind marker to ignore).
        order = OrderOf{}(left.Get<DateTime>().Ticks, right.Get<DateTime>().Ticks);
    } else {
        // Ordering two Booleans or two Strings ends here too, since their branches require an
        // equality comparison.
        throw InvalidOperatorTypesException(key, left, right);
    }
    output.Push(Holds(comparison, order));
}

// Beside Compare, so that the replay's call reaches the comparison without a second call.
void MPComparison::ApplyBinary(ValueStack& output, const Value& left, const Value& right) const
{
    Compare(output, _comparison, key, left, right);
}

// Like the five functions below, runs the comparison without an operator object; the key text
// serves only the exception.
void MPEquality::Equals(ValueStack& output, const Value& left, const Value& right)
{
    Compare(output, ComparisonKind::Equal, "==", left, right);
}

void MPInequality::NotEquals(ValueStack& output, const Value& left, const Value& right)
{
    Compare(output, ComparisonKind::NotEqual, "!=", left, right);
}

void MPRelationalLarger::RelationalLarger(ValueStack& output, const Value& left, const Value& right)
{
    Compare(output, ComparisonKind::Larger, ">", left, right);
}

void MPRelationalLargerEqual::RelationalLargerEqual(ValueStack& output, const Value& left, const Value& right)
{
    Compare(output, ComparisonKind::LargerEqual, ">=", left, right);
}

void MPRelationalSmaller::RelationalSmaller(ValueStack& output, const Value& left, const Value& right)
{
    Compare(output, ComparisonKind::Smaller, "<", left, right);
}

void MPRelationalSmallerEqual::RelationalSmallerEqual(ValueStack& output, const Value& left, const Value& right)
{
    Compare(output, ComparisonKind::SmallerEqual, "<=", left, right);
}

} // namespace evaluator
