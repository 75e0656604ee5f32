#pragma once
// The value stack on which operators, casts and functions work.

#include <vector>

#include "evaluator/Exceptions.h"
#include "evaluator/Value.h"

namespace evaluator {

class ValueStack {
public:
    void Push(Value value) { _items.push_back(std::move(value)); }
    // Throws EmptyStackException when there is nothing to pop.
    Value Pop()
    {
        if (_items.empty())
            throw EmptyStackException();
        Value top = std::move(_items.back());
        _items.pop_back();
        return top;
    }
    const Value& Peek() const
    {
        if (_items.empty())
            throw EmptyStackException();
        return _items.back();
    }
    std::size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    void Clear() { _items.clear(); }

private:
    std::vector<Value> _items;
};

} // namespace evaluator
