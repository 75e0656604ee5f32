#pragma once
// Max(a, b) and Min(a, b) over two numbers of any kinds. Unlike the arithmetic operators they
// keep the narrowest kind that holds both arguments (two Bytes give a Byte, an Int16 and a Byte
// an Int16, two Chars a UInt16); other pairs take the numeric promotion with its refusals.

#include "evaluator/MPFunction.h"

namespace evaluator {

// The result kind of Max and Min for two argument kinds, or ValueKind::None when the pair has
// none (a non-numeric kind, UInt64 with a signed kind, Decimal with Single or Double).
ValueKind MaxMinKind(ValueKind a, ValueKind b);

class MPMax : public MPFunction {
public:
    MPMax() : MPFunction("[mM]ax", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
    // On a tie of Single or Double values the right argument; a NaN on either side gives NaN;
    // on a tie of decimals the left one.
    static void Max(ValueStack& output, const Value& left, const Value& right);
};

class MPMin : public MPFunction {
public:
    MPMin() : MPFunction("[mM]in", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override;
    // On a tie of Single or Double values the right argument; a NaN on either side gives NaN;
    // on a tie of decimals the right one.
    static void Min(ValueStack& output, const Value& left, const Value& right);
};

} // namespace evaluator
