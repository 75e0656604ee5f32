// The replay of a compiled expression: its recorded steps run again, with the operands that an
// in-place operator consumes read where they live rather than copied through the value stack.

#include <typeinfo>

#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"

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
            replaySteps.push_back(ReplayStep{Kind::Push, nullptr, &action.value, nullptr, nullptr});
        } else if (operands == 1 || operands == 2) {
            ReplayStep step{operands == 1 ? Kind::Unary : Kind::Binary, action.op.get(), nullptr, nullptr, nullptr};
            if (operands == 2)
                step.right = take();
            step.left = take();
            replaySteps.push_back(step);
            replayOperands.push_back(PendingOperand{replaySteps.size() - 1, nullptr});
        } else {
            replaySteps.push_back(ReplayStep{Kind::Recorded, nullptr, nullptr, nullptr, &action});
            replayOperands.clear();
        }
    }
    std::erase_if(replaySteps, [](const ReplayStep& s) { return s.kind == Kind::Dropped; });
    outputStack.Reserve(compiledQueue.size() + 1);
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
        case Kind::Dropped:
            break;
        }
    }
    return TakeResult();
}

} // namespace evaluator
