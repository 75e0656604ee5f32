/*
 * Turns expression text into a value in one pass that parses, runs and records together. Compile
 * feeds the text to ReadToken, which sends operands to outputStack and holds operators, functions
 * and open brackets on operatorStack until precedence, a bracket or the end of the text releases
 * them. RunOperator, RunFunction and PushOperand act on outputStack and then append the step to
 * compiledQueue, from which BuildReplay prepares later runs. isCompiled guards that record: it
 * drops when the text or a list may change and rises once a compile has fully succeeded.
 */
#include "evaluator/Expression.h"

#include <stdexcept>

#include "evaluator/MPVariable.h"
#include "evaluator/Utf.h"

namespace evaluator {

Expression::Expression() : Expression(MPDefault::DataTypes::All, MPDefault::Operators::All, MPDefault::Functions::All) {}

Expression::Expression(MPDefault::DataTypes datatypes, MPDefault::Operators operators, MPDefault::Functions functions)
    : bracketOpen(std::make_shared<BracketOpen>()), bracketClose(std::make_shared<BracketClose>()),
      functionSeparator(std::make_shared<FunctionSeparator>())
{
    MPDefault::RegisterDataTypes(typeList, datatypes);
    // Casts share operatorList with the operators and are registered first, so ReadToken, which
    // goes in list order, asks them first.
    MPDefault::RegisterTypeCasts(operatorList, datatypes);
    MPDefault::RegisterOperators(operatorList, operators);
    MPDefault::RegisterFunctions(functionList, functions);
}

Expression::Expression(MPDefault::DataTypes datatypes)
    : Expression(datatypes, MPDefault::Operators::None, MPDefault::Functions::None)
{
}

Expression::Expression(const Expression& e)
    : compiledQueue(e.isCompiled ? e.compiledQueue : std::vector<CompiledAction>{}), bracketOpen(e.bracketOpen),
      bracketClose(e.bracketClose), functionSeparator(e.functionSeparator), isCompiled(e.isCompiled),
      expression(e.expression), operatorList(e.operatorList), typeList(e.typeList), functionList(e.functionList),
      operatorIndex(e.operatorIndex), typeIndex(e.typeIndex), functionIndex(e.functionIndex)
{
    // Replay steps point into the queue they were built from, so the copy builds its own instead
    // of taking those of e.
    if (isCompiled)
        BuildReplay();
}

Value Expression::Evaluate(std::u16string_view text)
{
    SetParseExpression(text);
    return Compile();
}

Value Expression::Evaluate(std::string_view utf8Text)
{
    SetParseExpression(utf8Text);
    return Compile();
}

Value Expression::Evaluate()
{
    return isCompiled ? Execute() : Compile();
}

// Both forms reuse the text's storage, so a kept expression given a new text of no greater
// length allocates nothing.
void Expression::SetParseExpression(std::u16string_view text)
{
    isCompiled = false;
    expression.assign(text);
}

void Expression::SetParseExpression(std::string_view utf8Text)
{
    isCompiled = false;
    FromUtf8(utf8Text, expression);
}

OperatorList& Expression::Operators()
{
    // The flag drops when the list is handed out, not when it changes, so call this again for each
    // change made after a compile.
    isCompiled = false;
    return operatorList;
}

DataTypeList& Expression::DataTypes()
{
    isCompiled = false;
    return typeList;
}

FunctionList& Expression::Functions()
{
    isCompiled = false;
    return functionList;
}

int Expression::CompiledOperationCount() const
{
    // Counts recorded steps, not replay steps: an operator on two literals counts 3, even where
    // the replay folds them into one.
    return isCompiled ? static_cast<int>(compiledQueue.size()) : -1;
}

void Expression::SetSpecialCharacters(std::shared_ptr<BracketOpen> open, std::shared_ptr<BracketClose> close,
    std::shared_ptr<FunctionSeparator> separator)
{
    // All three are checked before the first assignment, so a null leaves the current markers in
    // place. Recorded steps hold no markers, so a compiled expression stays compiled.
    if (!open || !close || !separator)
        throw std::invalid_argument("Every special character needs a marker object.");
    bracketOpen = std::move(open);
    bracketClose = std::move(close);
    functionSeparator = std::move(separator);
}

Value Expression::Compile()
{
    // Stays false until the last step, so a throw on the way leaves the expression uncompiled and
    // the half-filled queue is not replayed.
    isCompiled = false;
    if (expression.empty())
        throw ParseException("No expression specified.");
    outputStack.Clear();
    operatorStack.clear();
    argumentCounts.clear();
    // Entry for the level outside all brackets. Counts start at 1 because each separator adds one:
    // "f(a,b)" ends at 2.
    argumentCounts.push_back(1);
    compiledQueue.clear();
    lastToken = PreviousToken{};
    // The indexes hold positions in the lists, which callers may have changed since the last
    // compile.
    operatorIndex.Refresh(operatorList);
    typeIndex.Refresh(typeList);
    functionIndex.Refresh(functionList);
    std::u16string_view rest = expression;
    // Trailing blanks end the loop, while blanks before a token are passed on to the matchers.
    // Text of blanks alone reads no token and fails in TakeResult.
    while (!rest.empty() && !IsWhiteSpaceOnly(rest))
        ReadToken(rest);
    ExecuteStack();
    Value result = TakeResult();
    // Must follow the last append to compiledQueue, since the replay keeps pointers into it.
    BuildReplay();
    isCompiled = true;
    return result;
}

// Takes one token off the front of rest, which must not be empty. The first matcher to report a
// positive length wins, not the longest match, so both the order of the groups and the order
// within each list decide.
void Expression::ReadToken(std::u16string_view& rest)
{
    auto consume = [&rest](int length) { rest.remove_prefix(static_cast<std::size_t>(length)); };

    if (int n = functionSeparator->Match(rest); n > 0) {
        consume(n);
        // Finishes the argument just read but keeps its '(' for the next one: in "f(1+2,3)" the
        // comma runs the addition, leaving 3 as the first argument.
        CompileToBracket(false);
        ++argumentCounts.back();
        lastToken = PreviousToken::OfToken(functionSeparator.get());
        return;
    }
    // Only the matchers that can begin at this character are asked, in list order.
    const char16_t first = rest[0];
    for (std::uint32_t i : functionIndex.At(first)) {
        const auto& function = functionList[i];
        if (int n = function->Match(rest, lastToken); n > 0) {
            consume(n);
            operatorStack.push_back(function);
            lastToken = PreviousToken::OfToken(function.get());
            return;
        }
    }
    for (std::uint32_t i : operatorIndex.At(first)) {
        const auto& op = operatorList[i];
        if (int n = op->Match(rest, lastToken); n > 0) {
            consume(n);
            ReadOperator(op);
            return;
        }
    }
    for (std::uint32_t i : typeIndex.At(first)) {
        const auto& type = typeList[i];
        Value converted;
        if (int n = type->Match(rest, lastToken, converted); n > 0) {
            consume(n);
            PushOperand(std::move(converted));
            return;
        }
    }
    // Brackets come after the operators, so an operator or cast whose own text begins with a
    // bracket gets the first chance at it.
    if (int n = bracketOpen->Match(rest); n > 0) {
        consume(n);
        argumentCounts.push_back(1);
        operatorStack.push_back(bracketOpen);
        lastToken = PreviousToken::OfToken(bracketOpen.get());
        return;
    }
    if (int n = bracketClose->Match(rest); n > 0) {
        consume(n);
        ReadClosingBracket();
        return;
    }
    throw ParseException("Invalid token found for '" + ToUtf8(rest) + "'");
}

void Expression::ReadOperator(const std::shared_ptr<MPOperator>& op)
{
    while (!operatorStack.empty() && !IsOpenBracket(operatorStack.back().get())) {
        const Token* top = operatorStack.back().get();
        if (top->Kind() == TokenKind::BracketClose)
            throw ParseException("Closing parenthesis found on the operator stack. Programming error.");
        if (top->Kind() == TokenKind::FunctionSeparator)
            throw ParseException("Function separator found on the operator stack. Programming error.");
        if (!top->IsOperator())
            break; // a marker of another kind waits for its own closing
        const auto* topOp = static_cast<const MPOperator*>(top);
        // A higher Precedence() binds tighter. In "8-3-2" the equal, left-associative second minus
        // first runs 8-3, giving 5 and then 3; a right-associative operator of equal precedence
        // would wait instead.
        bool runTop = (op->LeftAssociative() && op->Precedence() == topOp->Precedence())
            || op->Precedence() < topOp->Precedence();
        if (!runTop)
            break;
        auto run = std::static_pointer_cast<MPOperator>(std::move(operatorStack.back()));
        operatorStack.pop_back();
        RunOperator(run);
    }
    operatorStack.push_back(op);
    lastToken = PreviousToken::OfToken(op.get());
}

void Expression::ReadClosingBracket()
{
    if (lastToken.Is(bracketOpen.get())) {
        // Empty brackets: a function before them runs with no argument (and, having none to
        // take, reports its own count error); plain empty brackets are an error.
        operatorStack.pop_back(); // the '(' just pushed
        auto function = TopFunction();
        if (!function)
            throw ParseException("Empty brackets without function found");
        operatorStack.pop_back();
        // The 0 is passed explicitly because argumentCounts holds 1 here, just as it would for
        // "f(1)".
        RunFunction(function, 0);
    } else {
        // Removes the '(' too, which brings a function written before it to the top for
        // TopFunction.
        CompileToBracket(true);
        auto function = TopFunction();
        if (function) {
            operatorStack.pop_back();
            RunFunction(function, argumentCounts.back());
        } else if (argumentCounts.back() > 1) {
            throw ParseException("Invalid function separator found");
        }
    }
    // Uncovers the count of the enclosing bracket: in "f(1,g(2,3))" g takes its own 2, then f
    // finds its 2 again.
    argumentCounts.pop_back();
    lastToken = PreviousToken::OfToken(bracketClose.get());
}

std::shared_ptr<MPFunction> Expression::TopFunction() const
{
    if (operatorStack.empty() || operatorStack.back()->Kind() != TokenKind::Function)
        return nullptr;
    return std::static_pointer_cast<MPFunction>(operatorStack.back());
}

// Runs the operators above the nearest '('. An empty stack means that a closing bracket or
// separator had no '(' before it.
void Expression::CompileToBracket(bool popBracket)
{
    for (;;) {
        if (operatorStack.empty())
            throw ParseException("Empty stack. Invalid expression.");
        std::shared_ptr<Token> top = std::move(operatorStack.back());
        operatorStack.pop_back();
        if (IsOpenBracket(top.get())) {
            if (!popBracket)
                operatorStack.push_back(top);
            return;
        }
        if (top->Kind() == TokenKind::BracketClose)
            throw ParseException("Closing bracket found on the operator stack. Programming error.");
        if (top->Kind() == TokenKind::Function)
            throw ParseException("Function found without matching brackets.");
        if (!top->IsOperator())
            throw ParseException("Invalid parsing token found on the stack.");
        RunOperator(std::static_pointer_cast<MPOperator>(std::move(top)));
    }
}

// Once the text has ended only operators may remain, and they run from the top down: "1+2*3"
// multiplies to 6, then adds to 7.
void Expression::ExecuteStack()
{
    while (!operatorStack.empty()) {
        std::shared_ptr<Token> top = std::move(operatorStack.back());
        operatorStack.pop_back();
        if (IsOpenBracket(top.get()))
            throw ParseException("Parenthesis mismatch. Too many '('");
        if (top->Kind() != TokenKind::Operator)
            throw ParseException("Invalid parsing token found on the stack.");
        RunOperator(std::static_pointer_cast<MPOperator>(std::move(top)));
    }
}

Value Expression::TakeResult()
{
    // Exactly one value must remain; two operands with no operator between them leave 2 and fail
    // here.
    if (outputStack.Count() != 1)
        throw ParseException("Invalid output stack. Cannot resolve to a determined result.");
    Value result = outputStack.Pop();
    if (result.IsVariable())
        return result.Variable() ? result.Variable()->Get() : Value{};
    return result;
}

void Expression::RunOperator(const std::shared_ptr<MPOperator>& op)
{
    // Runs before recording, so a step that throws does not enter the queue. The recorded pointer
    // shares ownership, which keeps the operator alive for replays even if it leaves operatorList.
    op->Execute(outputStack);
    CompiledAction step;
    step.kind = CompiledAction::Kind::Operator;
    step.op = op;
    compiledQueue.push_back(std::move(step));
}

void Expression::RunFunction(const std::shared_ptr<MPFunction>& function, int arguments)
{
    function->Execute(outputStack, arguments);
    CompiledAction step;
    step.kind = CompiledAction::Kind::Function;
    step.function = function;
    // A replay sees no brackets or separators, so the count must travel with the step.
    step.arguments = arguments;
    compiledQueue.push_back(std::move(step));
}

// A variable is recorded as the variable, not as its present value, so replays read what it holds
// then. The value is needed three times, hence the move only at the last use.
void Expression::PushOperand(Value value)
{
    outputStack.Push(value);
    CompiledAction step;
    step.kind = CompiledAction::Kind::Push;
    step.value = value;
    compiledQueue.push_back(std::move(step));
    lastToken = PreviousToken::OfOperand(std::move(value));
}

} // namespace evaluator
