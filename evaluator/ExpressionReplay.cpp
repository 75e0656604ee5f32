// The replay of a compiled expression: its recorded steps run again, with the operands that an
// in-place operator consumes read where they live rather than copied through the value stack.

#include <typeinfo>

#include "evaluator/Comparison.h"
#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"
#include "evaluator/Operators.h"

namespace evaluator {

namespace {

const Value& NoValue()
{
    static const Value none;
    return none;
}

// Where the pushed value can be read at the time an operator runs, as PopOrGet would read it
// then; null when only the pushed value itself serves (a variable whose Get may compute).
const Value* InPlace(const Value& pushed)
{
    if (!pushed.IsVariable())
        return &pushed;
    const auto& instance = pushed.Variable();
    if (!instance)
        return &NoValue();
    const MPVariableInstance& held = *instance;
    if (typeid(held) != typeid(MPVariableInstance))
        return nullptr;
    return &instance->Stored();
}

} // namespace

void Expression::BuildReplay()
{
    using Kind = ReplayStep::Kind;
    replaySteps.clear();
    replayOperands.clear();
    // Every push is first recorded as a push; when an in-place operator consumes it, the push
    // is dropped and the operator reads the operand where it lives. Anything that works on the
    // stack itself sees every pending operand pushed.
    auto take = [this]() -> const Value* {
        if (replayOperands.empty())
            return nullptr; // pushed before the last recorded step: on the stack
        PendingOperand operand = replayOperands.back();
        replayOperands.pop_back();
        if (operand.inPlace)
            replaySteps[operand.step].kind = Kind::Dropped;
        return operand.inPlace;
    };
    for (const CompiledAction& action : compiledQueue) {
        const int operands = action.kind == CompiledAction::Kind::Operator ? action.op->OperandCount() : 0;
        if (action.kind == CompiledAction::Kind::Push) {
            replayOperands.push_back(PendingOperand{replaySteps.size(), InPlace(action.value)});
            replaySteps.push_back(ReplayStep{.kind = Kind::Push, .left = &action.value});
        } else if (operands == 1 || operands == 2) {
            ReplayStep step{.kind = operands == 1 ? Kind::Unary : Kind::Binary, .op = action.op.get()};
            if (operands == 2)
                step.right = take();
            step.left = take();
            replaySteps.push_back(step);
            replayOperands.push_back(PendingOperand{replaySteps.size() - 1, nullptr});
        } else {
            replaySteps.push_back(ReplayStep{.kind = Kind::Recorded, .recorded = &action});
            replayOperands.clear();
        }
    }
    std::erase_if(replaySteps, [](const ReplayStep& s) { return s.kind == Kind::Dropped; });
    FuseComparisons();
    outputStack.Reserve(compiledQueue.size() + 1);
}

namespace {

// Only the built-in classes: one derived from them may compute otherwise.
bool IsBuiltInComparison(const MPOperator& op)
{
    const std::type_info& t = typeid(op);
    return t == typeid(MPComparison) || t == typeid(MPEquality) || t == typeid(MPInequality) ||
           t == typeid(MPRelationalLarger) || t == typeid(MPRelationalLargerEqual) ||
           t == typeid(MPRelationalSmaller) || t == typeid(MPRelationalSmallerEqual);
}

} // namespace

void Expression::FuseComparisons()
{
    using Kind = ReplayStep::Kind;
    replayCompares.clear();
    bool dropped = false;
    for (std::size_t i = 0; i < replaySteps.size(); ++i) {
        ReplayStep& step = replaySteps[i];
        if (step.kind != Kind::Binary) continue;
        if (IsBuiltInComparison(*step.op)) {
            const auto& comparison = static_cast<const MPComparison&>(*step.op);
            step.kind = Kind::Compare;
            step.compare = static_cast<std::uint32_t>(replayCompares.size());
            replayCompares.push_back(
                ReplayCompare{step.op, step.left, step.right, static_cast<std::uint8_t>(comparison.Comparison())});
            continue;
        }
        // Both operands popped, and the two steps before each push one of them from operands read
        // in place: the right one on top, so the pair is in the order the logical step takes it.
        const std::type_info& t = typeid(*step.op);
        const bool logical = t == typeid(MPConditionalAnd) || t == typeid(MPConditionalOr);
        auto inPlace = [this](const ReplayStep& s) { return s.kind == Kind::Compare && s.left && s.right; };
        if (logical && !step.left && !step.right && i >= 2 && inPlace(replaySteps[i - 2]) &&
            inPlace(replaySteps[i - 1])) {
            step.kind = Kind::Logical;
            step.conjunction = t == typeid(MPConditionalAnd);
            step.compare = replaySteps[i - 2].compare;
            replaySteps[i - 2].kind = Kind::Dropped;
            replaySteps[i - 1].kind = Kind::Dropped;
            dropped = true;
        }
    }
    if (dropped) std::erase_if(replaySteps, [](const ReplayStep& s) { return s.kind == Kind::Dropped; });
}

void Expression::CompareAsRecorded(const MPOperator* op, const Value& left, const Value& right)
{
    op->ApplyBinary(outputStack, left, right);
}

namespace {

// A variable on the stack (pushed for a step that needs the instance) read as PopOrGet reads it.
[[gnu::noinline]] const Value& VariableValue(const Value& entry, Value& scratch)
{
    scratch = entry.Variable() ? entry.Variable()->Get() : Value{};
    return scratch;
}

} // namespace

inline const Value& Expression::StackOperand(std::size_t& taken, Value& scratch)
{
    const Value& entry = outputStack.FromTop(taken++);
    return entry.IsVariable() ? VariableValue(entry, scratch) : entry;
}

Value Expression::Execute()
{
    using Kind = ReplayStep::Kind;
    outputStack.Clear();
    operatorStack.clear();
    Value (&scratch)[2] = replayScratch;
    for (const ReplayStep& step : replaySteps) {
        switch (step.kind) {
        case Kind::Push:
            outputStack.Push(*step.left);
            break;
        case Kind::Unary: {
            std::size_t taken = 0;
            const Value& operand = step.left ? *step.left : StackOperand(taken, scratch[0]);
            outputStack.Discard(taken); // the result is pushed over the operand
            step.op->ApplyUnary(outputStack, operand);
            break;
        }
        case Kind::Binary: {
            // The right operand is on top of the left one, as PopOrGet takes them.
            std::size_t taken = 0;
            const Value& right = step.right ? *step.right : StackOperand(taken, scratch[1]);
            const Value& left = step.left ? *step.left : StackOperand(taken, scratch[0]);
            outputStack.Discard(taken); // the result is pushed over the operands
            step.op->ApplyBinary(outputStack, left, right);
            break;
        }
        case Kind::Recorded: {
            const CompiledAction& action = *step.recorded;
            if (action.kind == CompiledAction::Kind::Function)
                action.function->Execute(outputStack, action.arguments);
            else
                action.op->Execute(outputStack);
            break;
        }
        case Kind::Compare: {
            const ReplayCompare& c = replayCompares[step.compare];
            std::size_t taken = 0;
            const Value& right = c.right ? *c.right : StackOperand(taken, scratch[1]);
            const Value& left = c.left ? *c.left : StackOperand(taken, scratch[0]);
            outputStack.Discard(taken); // the result is pushed over the operands
            bool holds = false;
            if (CompareDirect(static_cast<ComparisonKind>(c.comparison), left, right, holds))
                outputStack.Push(holds);
            else
                CompareAsRecorded(c.op, left, right);
            break;
        }
        case Kind::Logical: {
            const ReplayCompare* c = &replayCompares[step.compare];
            bool first = false;
            bool second = false;
            if (CompareDirect(static_cast<ComparisonKind>(c[0].comparison), *c[0].left, *c[0].right, first) &&
                CompareDirect(static_cast<ComparisonKind>(c[1].comparison), *c[1].left, *c[1].right, second)) {
                outputStack.Push(step.conjunction ? first && second : first || second);
                break;
            }
            // The three steps as recorded, the comparisons' outcomes through the stack.
            CompareAsRecorded(c[0].op, *c[0].left, *c[0].right);
            CompareAsRecorded(c[1].op, *c[1].left, *c[1].right);
            std::size_t taken = 0;
            const Value& right = StackOperand(taken, scratch[1]);
            const Value& left = StackOperand(taken, scratch[0]);
            outputStack.Discard(taken);
            step.op->ApplyBinary(outputStack, left, right);
            break;
        }
        case Kind::Dropped:
            break;
        }
    }
    return TakeResult();
}

} // namespace evaluator
