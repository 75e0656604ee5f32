#pragma once
// An infix expression over typed literals, variables, casts, operators and functions, turned into
// one typed value. Compiling runs every step at once (shunting-yard: operands are pushed, an
// operator runs when one that binds less tightly arrives or its bracket closes) and records it,
// so a later Evaluate() replays the steps against the current variable values without parsing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "evaluator/MPDataType.h"
#include "evaluator/MPDefault.h"
#include "evaluator/MPFunction.h"
#include "evaluator/MPOperator.h"
#include "evaluator/StartIndex.h"
#include "evaluator/Token.h"
#include "evaluator/ValueStack.h"

namespace evaluator {

class Expression {
public:
    // One recorded step: push a value or variable, run an operator or cast, or run a function
    // with a fixed argument count.
    struct CompiledAction {
        enum class Kind { Push, Operator, Function };
        Kind kind = Kind::Push;
        Value value;
        std::shared_ptr<MPOperator> op; // for Operator
        std::shared_ptr<MPFunction> function; // for Function
        int arguments = 0;
    };

    // Every data type, operator and function.
    Expression();
    Expression(MPDefault::DataTypes datatypes, MPDefault::Operators operators, MPDefault::Functions functions);
    // Literals, variables and casts only.
    explicit Expression(MPDefault::DataTypes datatypes);
    // Shares the matchers (and so the variables) of `e`, copies its steps when it is compiled.
    Expression(const Expression& e);
    Expression& operator=(const Expression&) = delete;

    // Sets the text and compiles it; the result (never a variable; none for an unassigned one).
    Value Evaluate(std::u16string_view text);
    Value Evaluate(std::string_view utf8Text);
    // A null text counts as empty.
    Value Evaluate(const char* utf8Text) { return Evaluate(utf8Text ? std::string_view(utf8Text) : std::string_view()); }
    Value Evaluate(const char16_t* text) { return Evaluate(text ? std::u16string_view(text) : std::u16string_view()); }
    // Replays the recorded steps when compiled, otherwise compiles ParseExpression.
    Value Evaluate();

    const std::u16string& ParseExpression() const { return expression; }
    void SetParseExpression(std::u16string_view text);
    void SetParseExpression(std::string_view utf8Text);

    // The live registration lists; reading one makes the expression not compiled, since the
    // caller may change it.
    OperatorList& Operators();
    DataTypeList& DataTypes();
    FunctionList& Functions();

    // Number of recorded steps when compiled, otherwise -1.
    int CompiledOperationCount() const;
    bool IsCompiled() const { return isCompiled; }

    void SetSpecialCharacters(std::shared_ptr<BracketOpen> open, std::shared_ptr<BracketClose> close,
        std::shared_ptr<FunctionSeparator> separator);

    // Every registered matcher whose class is exactly T, in list order.
    template <class T>
    std::vector<std::shared_ptr<T>> FindDataType() const
    {
        return FindExact<T>(typeList);
    }
    template <class T>
    std::vector<std::shared_ptr<T>> FindOperator() const
    {
        return FindExact<T>(operatorList);
    }
    template <class T>
    std::vector<std::shared_ptr<T>> FindFunction() const
    {
        return FindExact<T>(functionList);
    }

private:
    template <class T, class List>
    static std::vector<std::shared_ptr<T>> FindExact(const List& list)
    {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& m : list)
            if (m && typeid(*m) == typeid(T))
                found.push_back(std::static_pointer_cast<T>(m));
        return found;
    }

    Value Compile();
    void ReadToken(std::u16string_view& rest);
    void ReadOperator(const std::shared_ptr<MPOperator>& op);
    void ReadClosingBracket();
    void CompileToBracket(bool popBracket);
    // The function on top of the operator stack, or null.
    std::shared_ptr<MPFunction> TopFunction() const;
    void ExecuteStack();
    Value Execute();
    Value TakeResult();

    void RunOperator(const std::shared_ptr<MPOperator>& op);
    void RunFunction(const std::shared_ptr<MPFunction>& function, int arguments);
    void PushOperand(Value value);

    bool IsOpenBracket(const Token* t) const { return t == bracketOpen.get(); }

    // The recorded steps as a replay runs them: an operand that an operator with an in-place form
    // consumes is read where it lives (the recorded literal, the variable instance's value)
    // instead of being pushed and popped; every other step runs as recorded.
    //
    // A built-in comparison is a Compare; "&&" or "||" of two comparisons of operands read in
    // place is one Logical step. Both decide the pairs offer conditions use (Int32s,
    // Booleans) without the value stack and fall back to the recorded operators for the rest.
    struct ReplayStep {
        enum class Kind : std::uint8_t { Push, Unary, Binary, Recorded, Dropped, Compare, Logical };
        Kind kind = Kind::Push;
        bool conjunction = false;       // Logical: "&&" (else "||")
        std::uint32_t compare = 0;      // Compare, Logical: its first comparison in replayCompares
        const MPOperator* op = nullptr; // Unary, Binary, Logical
        const Value* left = nullptr; // Push: the value; Unary: the operand; Binary: the left one; null: popped
        const Value* right = nullptr; // Binary: the right operand; null: popped
        const CompiledAction* recorded = nullptr; // Recorded
    };
    struct ReplayCompare {
        const MPOperator* op;    // the comparison, which decides what the direct test does not
        const Value* left;       // null: popped
        const Value* right;      // null: popped
        std::uint8_t comparison; // its ComparisonKind
    };
    // Turns comparisons and the logical steps over two of them into Compare and Logical steps.
    void FuseComparisons();
    [[gnu::noinline]] void CompareAsRecorded(const MPOperator* op, const Value& left, const Value& right);
    // Builds the replay from compiledQueue, into which it points: after every change of the queue.
    void BuildReplay();
    // The operand under `taken` others on the stack, a variable replaced by its value in `scratch`.
    const Value& StackOperand(std::size_t& taken, Value& scratch);

    std::vector<CompiledAction> compiledQueue;
    std::vector<ReplayStep> replaySteps;
    std::vector<ReplayCompare> replayCompares;
    struct PendingOperand {
        std::size_t step; // in replaySteps
        const Value* inPlace; // null: the operand must be on the stack
    };
    std::vector<PendingOperand> replayOperands; // BuildReplay's model of the value stack
    Value replayScratch[2]; // operands that a variable on the stack stands for
    ValueStack outputStack;
    std::vector<std::shared_ptr<Token>> operatorStack;
    std::vector<int> argumentCounts;
    PreviousToken lastToken;
    std::shared_ptr<BracketOpen> bracketOpen;
    std::shared_ptr<BracketClose> bracketClose;
    std::shared_ptr<FunctionSeparator> functionSeparator;
    bool isCompiled = false;
    std::u16string expression;
    OperatorList operatorList;
    DataTypeList typeList;
    FunctionList functionList;
    StartIndex<MPOperator> operatorIndex;
    StartIndex<MPDataType> typeIndex;
    StartIndex<MPFunction> functionIndex;
};

} // namespace evaluator
