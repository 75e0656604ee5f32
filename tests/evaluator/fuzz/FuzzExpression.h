#pragma once
// One fuzz input: the bytes as an expression text (UTF-8, malformed sequences allowed), compiled
// on an expression with everything registered and on one with data types only, then replayed
// and copied. Only the evaluator's own exceptions may come out of an evaluation; anything else
// propagates to the caller (libFuzzer reports it as a crash, the corpus test as a failure).
// Without an assignment in the text nothing can change between runs, so a replay must give the
// compile's value and a failed compile must fail again with the same message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "evaluator/Decimal.h"
#include "evaluator/Exceptions.h"
#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"

namespace evaluator::fuzz {

struct RunResult {
    std::optional<Value> value;
    std::string failure; // what() of the evaluator exception, when there was one
};

template <class Fn>
RunResult Run(Fn&& fn)
{
    RunResult r;
    try {
        r.value = fn();
    } catch (const ParseException& e) {
        r.failure = std::string("parse: ") + e.what();
    } catch (const EvaluationException& e) {
        r.failure = std::string("evaluation: ") + e.what();
    } catch (const DecimalException& e) {
        r.failure = std::string("decimal: ") + e.what();
    }
    return r;
}

[[noreturn]] inline void Mismatch(const char* what, std::string_view text)
{
    std::fprintf(stderr, "fuzz oracle failed: %s for text of %zu bytes\n", what, text.size());
    std::abort();
}

inline void CheckSame(const RunResult& a, const RunResult& b, std::string_view text)
{
    if (a.value.has_value() != b.value.has_value())
        Mismatch("replay succeeded where the compile failed, or the other way", text);
    if (a.value && !a.value->IdenticalTo(*b.value))
        Mismatch("replay answered another value", text);
    if (!a.value && a.failure != b.failure)
        Mismatch("the second compile failed differently", text);
}

inline void EvaluateOne(Expression& e, std::string_view text)
{
    const bool pure = text.find('=') == std::string_view::npos;
    RunResult first = Run([&] { return e.Evaluate(text); });
    RunResult again = Run([&] { return e.Evaluate(); }); // a replay, or a new compile after a failure
    if (pure)
        CheckSame(first, again, text);
    Expression copy(e);
    RunResult copied = Run([&] { return copy.Evaluate(); });
    if (pure)
        CheckSame(first, copied, text);
    if (first.value && first.value->IsVariable())
        Mismatch("a variable instance came out as the result", text);
}

// Registering every type, operator and function costs far more than most inputs do, so both
// expressions are built once and each input gets copies. A copy shares its matchers, and the
// only state they gather is the variables a text names or assigns; those are dropped before
// every input, so each one starts as on fresh expressions.
inline Expression& Pristine(Expression& prototype)
{
    for (const std::shared_ptr<MPVariable>& variables : prototype.FindDataType<MPVariable>())
        variables->Variables().clear();
    return prototype;
}

inline void FuzzExpressionOnce(const std::uint8_t* data, std::size_t size)
{
    static Expression allPrototype;
    static Expression typesOnlyPrototype(MPDefault::DataTypes::All);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Expression all(Pristine(allPrototype));
    EvaluateOne(all, text);
    Expression typesOnly(Pristine(typesOnlyPrototype));
    EvaluateOne(typesOnly, text);
}

} // namespace evaluator::fuzz
