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
    // The entry under `depth` others; throws EmptyStackException when there are not that many.
    const Value& FromTop(std::size_t depth) const
    {
        if (depth >= _items.size())
            throw EmptyStackException();
        return _items[_items.size() - 1 - depth];
    }
    // Removes the `count` entries under the top, keeping the top.
    void DropUnderTop(std::size_t count)
    {
        if (count == 0)
            return;
        _items[_items.size() - 1 - count] = std::move(_items.back());
        _items.resize(_items.size() - count);
    }
    void Reserve(std::size_t count) { _items.reserve(count); }
    std::size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    void Clear() { _items.clear(); }

private:
    std::vector<Value> _items;
};

} // namespace evaluator
