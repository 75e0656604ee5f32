#include "evaluator/MPDefault.h"

#include "evaluator/Casts.h"
#include "evaluator/Literals.h"
#include "evaluator/MPFunction.h"
#include "evaluator/MPVariable.h"
#include "evaluator/Operators.h"

namespace evaluator {

namespace {

template <class Flags, class List>
struct Entry {
    Flags flag;
    typename List::value_type (*create)();
};

template <class T, class Base>
std::shared_ptr<Base> Create()
{
    return std::make_shared<T>();
}

template <class Flags, class List, std::size_t N>
void Register(List& list, Flags chosen, const Entry<Flags, List> (&entries)[N])
{
    for (const auto& e : entries)
        if (HasFlag(chosen, e.flag))
            list.push_back(e.create());
}

} // namespace

void MPDefault::RegisterDataTypes(DataTypeList& typeList, DataTypes types)
{
    using D = DataTypes;
    using E = Entry<D, DataTypeList>;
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
    // "<=" before "<", "&&" before "&"), infix before prefix, the assignment last. The
    // relational, bitwise, arithmetic and equality rows join at their places as they are built.
    static const E entries[] = {
        {O::LeftShift, Create<MPLeftShift, MPOperator>},
        {O::RightShift, Create<MPRightShift, MPOperator>},
        // RelationalSmallerEqual, RelationalLargerEqual, RelationalSmaller, RelationalLarger
        {O::ConditionalAnd, Create<MPConditionalAnd, MPOperator>},
        {O::ConditionalOr, Create<MPConditionalOr, MPOperator>},
        // LogicalAnd, LogicalOr, LogicalXOr, Addition, Subtraction, Multiplication, Division,
        // Equality, Inequality, Modulo
        {O::Positive, Create<MPPositive, MPOperator>},
        {O::Negative, Create<MPNegative, MPOperator>},
        {O::Not, Create<MPNot, MPOperator>},
        {O::Complement, Create<MPComplement, MPOperator>},
        {O::Assignment, Create<MPAssignment, MPOperator>},
    };
    Register(operatorList, operators, entries);
}

void MPDefault::RegisterFunctions(FunctionList& functionList, Functions functions)
{
    // Abs, Acos, Asin, Atan, Atan2, Ceiling, Cos, Cosh, Exp, Floor, Log, Log10, Max, Min, Pow,
    // Round, Sign, Sin, Sqrt, Tan, Tanh, Truncate join here in this order as they are built.
    (void)functionList;
    (void)functions;
}

} // namespace evaluator
