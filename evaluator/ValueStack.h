#pragma once
// The value stack on which operators, casts and functions work.

#include <utility>
#include <vector>

#include "evaluator/Exceptions.h"
#include "evaluator/Value.h"

namespace evaluator {

// Entries live in slots that are kept when popped and assigned when pushed again, so a replay
// that pushes the same kinds at the same depths never builds or destroys a Value.
class ValueStack {
public:
    void Push(Value value) { Slot() = std::move(value); }
    // A content of one of Value's plain kinds, assigned into the slot without a Value in between.
    template <PlainContent T>
    void Push(T content)
    {
        Slot().Assign(content);
    }
    // Throws EmptyStackException when there is nothing to pop.
    Value Pop()
    {
        if (_count == 0)
            throw EmptyStackException();
        return std::move(_slots[--_count]);
    }
    const Value& Peek() const { return FromTop(0); }
    // The entry under `depth` others; throws EmptyStackException when there are not that many.
    const Value& FromTop(std::size_t depth) const
    {
        if (depth >= _count)
            throw EmptyStackException();
        return _slots[_count - 1 - depth];
    }
    // Takes the `count` top entries off without destroying them: they stay readable until the
    // next push overwrites them, which lets a computation read its operands where they lie and
    // push its result over them.
    void Discard(std::size_t count)
    {
        if (count > _count)
            throw EmptyStackException();
        _count -= count;
    }
    std::size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    // Releases what the slots used so far share (strings, variables, foreign values); plain
    // contents stay as they are, to be overwritten.
    void Clear()
    {
        _count = 0;
        for (Value& slot : _slots)
            if (const ValueKind k = slot.Kind(); k == ValueKind::String || k == ValueKind::Variable || k == ValueKind::Other)
                slot = Value{};
    }
    // Room for `count` entries, so that pushing up to that depth allocates nothing.
    void Reserve(std::size_t count) { _slots.reserve(count); }

private:
    Value& Slot()
    {
        if (_count == _slots.size())
            _slots.emplace_back();
        return _slots[_count++];
    }

    std::vector<Value> _slots;
    std::size_t _count = 0;
};

} // namespace evaluator
