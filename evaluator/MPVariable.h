#pragma once
// Variables: named, assignable slots created on first sight and kept across evaluations.

#include <memory>
#include <string>
#include <unordered_map>

#include "evaluator/MPDataType.h"

namespace evaluator {

class IMPGettable {
public:
    virtual ~IMPGettable() = default;
    virtual Value Get() const = 0;
};

class IMPAssignable {
public:
    virtual ~IMPAssignable() = default;
    virtual void Assign(Value value) = 0;
};

class MPVariableInstance : public IMPAssignable, public IMPGettable {
public:
    MPVariableInstance() = default;
    explicit MPVariableInstance(Value value) { Assign(std::move(value)); }

    // A variable handed in as the value stores that variable's value, never the variable
    // itself, so instances cannot hold one another.
    void Assign(Value value) override;
    Value Get() const override { return value; }
    // The stored value in place: what Get returns for this class (a subclass may compute Get).
    const Value& Stored() const { return value; }

protected:
    Value value;
};

class MPVariable : public MPDataType {
public:
    using VariableMap = std::unordered_map<std::u16string, std::shared_ptr<MPVariableInstance>>;

    // A name followed by neither a word character, '.', '(' nor '['; unknown names get a new
    // unassigned instance while AutoGenerate is true, otherwise the type declines.
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
    CharacterSet StartCharacters() const override
    {
        return CharacterSet::Of("_").AddRange('a', 'z').AddRange('A', 'Z');
    }

    // Names are compared exactly and case-sensitively.
    VariableMap& Variables() { return variables; }
    const VariableMap& Variables() const { return variables; }

    bool AutoGenerate = true;

private:
    VariableMap variables;
};

} // namespace evaluator
