#pragma once
// The mathematical functions: Abs, Acos, Asin, Atan, Atan2, Ceiling, Cos, Cosh, Exp, Floor, Log,
// Log10, Pow, Round, Sign, Sin, Sqrt, Tan, Tanh and Truncate (Max and Min are in MaxMin.h). Each
// checks its argument count first, then pops its arguments (the last first), checks their kinds
// with the implicit conversions and pushes one result. Names match with either case of the
// first letter only ("abs(" and "Abs(", not "ABS(").

#include "evaluator/MPFunction.h"

namespace evaluator {

// One argument that converts implicitly to Double (Char, every integer kind, Single, Double;
// not Decimal), one Double result of the standard library function.
class MPDoubleFunction : public MPFunction {
public:
    using Compute = double (*)(double);
    MPDoubleFunction(std::string name, Compute compute);
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;

private:
    Compute _compute;
};

#define EVALUATOR_DOUBLE_FUNCTION(Name)                                                                              \
    class Name : public MPDoubleFunction {                                                                           \
    public:                                                                                                          \
        Name();                                                                                                      \
    }

EVALUATOR_DOUBLE_FUNCTION(MPAcos);
EVALUATOR_DOUBLE_FUNCTION(MPAsin);
EVALUATOR_DOUBLE_FUNCTION(MPAtan);
EVALUATOR_DOUBLE_FUNCTION(MPCos);
EVALUATOR_DOUBLE_FUNCTION(MPCosh);
EVALUATOR_DOUBLE_FUNCTION(MPExp);
EVALUATOR_DOUBLE_FUNCTION(MPLog10);
EVALUATOR_DOUBLE_FUNCTION(MPSin);
EVALUATOR_DOUBLE_FUNCTION(MPSqrt);
EVALUATOR_DOUBLE_FUNCTION(MPTan);
EVALUATOR_DOUBLE_FUNCTION(MPTanh);

#undef EVALUATOR_DOUBLE_FUNCTION

// Atan2(y, x): the arc tangent of y / x by quadrant.
class MPAtan2 : public MPFunction {
public:
    MPAtan2() : MPFunction("[aA]tan2", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
};

// Pow(x, y): x to the power y.
class MPPow : public MPFunction {
public:
    MPPow() : MPFunction("[pP]ow", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
};

// Log(x): the natural logarithm; Log(x, base): the logarithm to the base.
class MPLog : public MPFunction {
public:
    MPLog() : MPFunction("[lL]og", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
    static double LogBase(double x, double base);
};

// The absolute value, in a kind that holds it (Byte gives Int16, UInt32 gives Int64, ...).
class MPAbs : public MPFunction {
public:
    MPAbs() : MPFunction("[aA]bs", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
    static Value Abs(const Value& x);
};

// Int32 -1, 0 or 1 by the sign of the value; a NaN has none (ArithmeticException).
class MPSign : public MPFunction {
public:
    MPSign() : MPFunction("[sS]ign", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
};

// Ceiling, Floor, Truncate and Round take a Double (Single or Double) or a Decimal. An integer
// or Char converts to both, so the call is ambiguous: ParseException with the function's own
// wording followed by the type name and "'".
class MPIntegralFunction : public MPFunction {
public:
    using MPFunction::Execute;

protected:
    MPIntegralFunction(std::string name, std::string ambiguity);

    // Which of the two conversions `x` takes, with the converted value; throws the ambiguity
    // ParseException or InvalidArgumentTypeException(display name, x).
    enum class Operand { Double, Decimal };
    Operand Classify(const Value& x, double& asDouble, Decimal& asDecimal) const;

private:
    std::string _ambiguity;
};

class MPCeiling : public MPIntegralFunction {
public:
    MPCeiling();
    void Execute(ValueStack& output, int arguments) override;
};

class MPFloor : public MPIntegralFunction {
public:
    MPFloor();
    void Execute(ValueStack& output, int arguments) override;
};

class MPTruncate : public MPIntegralFunction {
public:
    MPTruncate();
    void Execute(ValueStack& output, int arguments) override;
};

// Round(x): to an integral value, halves to the even neighbour. Round(x, digits): to that many
// fraction digits, 0..15 for a Double and 0..28 for a Decimal (ArgumentOutOfRangeException
// otherwise).
class MPRound : public MPIntegralFunction {
public:
    MPRound();
    void Execute(ValueStack& output, int arguments) override;
    // Nearest integral Double, halves to the even neighbour; NaN and infinities unchanged.
    static double RoundToEven(double x);
    static double RoundToDigits(double x, int digits);
};

} // namespace evaluator
