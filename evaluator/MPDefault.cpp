/*
 * Turns flag sets into lists of new data type, operator and function objects, which are tried on
 * the text in list order. Each registration method holds a static table that pairs a flag with a
 * pointer to a creating function; Register walks the table from top to bottom and appends an
 * object for each row whose flag is chosen. The row order, not the value of the flag bits,
 * therefore decides the order of trial. Casts and operators share one list type, so when both go
 * into the same list, the order of those two calls matters as well.
 */
#include "evaluator/MPDefault.h"

#include "evaluator/Arithmetic.h"
#include "evaluator/Bitwise.h"
#include "evaluator/Casts.h"
#include "evaluator/Comparison.h"
#include "evaluator/Functions.h"
#include "evaluator/Literals.h"
#include "evaluator/MPFunction.h"
#include "evaluator/MPVariable.h"
#include "evaluator/MaxMin.h"
#include "evaluator/Operators.h"

namespace evaluator {

namespace {

// One table row. It holds a function pointer instead of a finished object, so nothing is built for
// a flag that is not chosen and two registrations never share an instance.
template <class Flags, class List>
struct Entry {
    Flags flag;
    typename List::value_type (*create)();
};

// Returns the object as a pointer to Base because the function's address must fit Entry::create,
// whose return type is the list's element type. A function returning shared_ptr<T> would not
// convert to that pointer type.
template <class T, class Base>
std::shared_ptr<Base> Create()
{
    return std::make_shared<T>();
}

// Only appends: objects already in the list stay ahead of the new ones, and registering the same
// flag twice leaves two instances. N is deduced from the table, so a new row needs no count to be
// kept in step.
template <class Flags, class List, std::size_t N>
void Register(List& list, Flags chosen, const Entry<Flags, List> (&entries)[N])
{
    // The full table is an upper bound for what can be added, so push_back does not reallocate
    // inside the loop, whatever flags are chosen.
    list.reserve(list.size() + N);
    for (const auto& e : entries)
        if (HasFlag(chosen, e.flag))
            list.push_back(e.create());
}

} // namespace

void MPDefault::RegisterDataTypes(DataTypeList& typeList, DataTypes types)
{
    using D = DataTypes;
    using E = Entry<D, DataTypeList>;
    // Int32 leads so that a plain integer such as 42 is settled before a wider kind is asked.
    // Variable comes last, so "true" is offered to MPBoolean first and reaches MPVariable only if
    // no chosen literal type accepts it.
    static const E entries[] = {
        {D::Int32, Create<MPInt32, MPDataType>},
        {D::UInt32, Create<MPUInt32, MPDataType>},
        {D::Int64, Create<MPInt64, MPDataType>},
        {D::UInt64, Create<MPUInt64, MPDataType>},
        {D::SByte, Create<MPSByte, MPDataType>},
        {D::Boolean, Create<MPBoolean, MPDataType>},
        {D::Decimal, Create<MPDecimal, MPDataType>},
        {D::Double, Create<MPDouble, MPDataType>},
        {D::Single, Create<MPSingle, MPDataType>},
        {D::Char, Create<MPChar, MPDataType>},
        {D::String, Create<MPString, MPDataType>},
        {D::Int16, Create<MPInt16, MPDataType>},
        {D::UInt16, Create<MPUInt16, MPDataType>},
        {D::Byte, Create<MPByte, MPDataType>},
        {D::Variable, Create<MPVariable, MPDataType>},
    };
    Register(typeList, types, entries);
}

void MPDefault::RegisterTypeCasts(OperatorList& operatorList, DataTypes casts)
{
    using D = DataTypes;
    using E = Entry<D, OperatorList>;
    // A chosen bit without a row, such as Variable or the spare bits of All, is never looked up,
    // so the same flag set can be passed here and to RegisterDataTypes.
    static const E entries[] = {
        {D::Boolean, Create<MPBooleanCast, MPOperator>},
        {D::Byte, Create<MPByteCast, MPOperator>},
        {D::Char, Create<MPCharCast, MPOperator>},
        {D::Decimal, Create<MPDecimalCast, MPOperator>},
        {D::Double, Create<MPDoubleCast, MPOperator>},
        {D::Int16, Create<MPInt16Cast, MPOperator>},
        {D::Int32, Create<MPInt32Cast, MPOperator>},
        {D::Int64, Create<MPInt64Cast, MPOperator>},
        {D::SByte, Create<MPSByteCast, MPOperator>},
        {D::Single, Create<MPSingleCast, MPOperator>},
        {D::String, Create<MPStringCast, MPOperator>},
        {D::UInt16, Create<MPUInt16Cast, MPOperator>},
        {D::UInt32, Create<MPUInt32Cast, MPOperator>},
        {D::UInt64, Create<MPUInt64Cast, MPOperator>},
    };
    Register(operatorList, casts, entries);
}

void MPDefault::RegisterOperators(OperatorList& operatorList, Operators operators)
{
    using O = Operators;
    using E = Entry<O, OperatorList>;
    // The order is the order of trial: longer texts before their prefixes ("<<" before "<=",
    // "<=" before "<", "&&" before "&"), infix before prefix, the assignment last.
    static const E entries[] = {
        {O::LeftShift, Create<MPLeftShift, MPOperator>},
        {O::RightShift, Create<MPRightShift, MPOperator>},
        {O::RelationalSmallerEqual, Create<MPRelationalSmallerEqual, MPOperator>},
        {O::RelationalLargerEqual, Create<MPRelationalLargerEqual, MPOperator>},
        {O::RelationalSmaller, Create<MPRelationalSmaller, MPOperator>},
        {O::RelationalLarger, Create<MPRelationalLarger, MPOperator>},
        {O::ConditionalAnd, Create<MPConditionalAnd, MPOperator>},
        {O::ConditionalOr, Create<MPConditionalOr, MPOperator>},
        {O::LogicalAnd, Create<MPLogicalAnd, MPOperator>},
        {O::LogicalOr, Create<MPLogicalOr, MPOperator>},
        {O::LogicalXOr, Create<MPLogicalXOr, MPOperator>},
        {O::Addition, Create<MPAddition, MPOperator>},
        {O::Subtraction, Create<MPSubtraction, MPOperator>},
        {O::Multiplication, Create<MPMultiplication, MPOperator>},
        {O::Division, Create<MPDivision, MPOperator>},
        {O::Equality, Create<MPEquality, MPOperator>},
        {O::Inequality, Create<MPInequality, MPOperator>},
        {O::Modulo, Create<MPModulo, MPOperator>},
        {O::Positive, Create<MPPositive, MPOperator>},
        {O::Negative, Create<MPNegative, MPOperator>},
        {O::Not, Create<MPNot, MPOperator>},
        {O::Complement, Create<MPComplement, MPOperator>},
        {O::Assignment, Create<MPAssignment, MPOperator>},
    };
    // Example: Addition | Subtraction is 0x400001; the walk passes all the rows but appends two
    // objects, addition first because its row stands first.
    Register(operatorList, operators, entries);
}

void MPDefault::RegisterFunctions(FunctionList& functionList, Functions functions)
{
    using F = Functions;
    using E = Entry<F, FunctionList>;
    // A name matches only when "(" follows it, so a shorter name never takes a longer one
    // ("Atan" does not take "Atan2(", "Log" not "Log10(").
    static const E entries[] = {
        {F::Abs, Create<MPAbs, MPFunction>},
        {F::Acos, Create<MPAcos, MPFunction>},
        {F::Asin, Create<MPAsin, MPFunction>},
        {F::Atan, Create<MPAtan, MPFunction>},
        {F::Atan2, Create<MPAtan2, MPFunction>},
        {F::Ceiling, Create<MPCeiling, MPFunction>},
        {F::Cos, Create<MPCos, MPFunction>},
        {F::Cosh, Create<MPCosh, MPFunction>},
        {F::Exp, Create<MPExp, MPFunction>},
        {F::Floor, Create<MPFloor, MPFunction>},
        {F::Log, Create<MPLog, MPFunction>},
        {F::Log10, Create<MPLog10, MPFunction>},
        {F::Max, Create<MPMax, MPFunction>},
        {F::Min, Create<MPMin, MPFunction>},
        {F::Pow, Create<MPPow, MPFunction>},
        {F::Round, Create<MPRound, MPFunction>},
        {F::Sign, Create<MPSign, MPFunction>},
        {F::Sin, Create<MPSin, MPFunction>},
        {F::Sqrt, Create<MPSqrt, MPFunction>},
        {F::Tan, Create<MPTan, MPFunction>},
        {F::Tanh, Create<MPTanh, MPFunction>},
        {F::Truncate, Create<MPTruncate, MPFunction>},
    };
    // Unlike the operator table, this one does not depend on its row order to tell a name from a
    // longer one, because the bracket test settles that.
    Register(functionList, functions, entries);
}

} // namespace evaluator
