#include "server/model/JsonValue.h"

#include <new>
#include <ostream>

#include "engine/core/Assert.h"
#include "server/model/JsonReader.h"

namespace Lobby::Model::Generated {

namespace {

JsonTree TreeOfText(const SharedText& text)
{
    auto document = JsonDocument::Parse(text.View());
    // The text was written by the reader from a value it had parsed, so only memory can fail.
    WNX_ASSERT(document.Ok(), "a kept JSON text no longer parses: " + document.Error().Message());
    if (!document) throw std::bad_alloc();
    return document->Root().ToJsonTree();
}

} // namespace

JsonValue JsonValue::FromText(SharedText text)
{
    WNX_ASSERT(!text.empty(), "an empty JSON text");
    JsonValue value;
    value._text = std::move(text);
    return value;
}

void JsonValue::AssignText(SharedText text)
{
    WNX_ASSERT(!text.empty(), "an empty JSON text");
    // Cheap on a fresh value, which has neither a tree nor a built one.
    if (_built.load(std::memory_order_relaxed)) delete _built.exchange(nullptr, std::memory_order_acq_rel);
    if (!_tree.is_null()) _tree = JsonTree();
    _text = std::move(text);
}

const JsonTree& JsonValue::BuiltTree() const
{
    if (JsonTree* built = _built.load(std::memory_order_acquire)) return *built;
    auto tree = std::make_unique<JsonTree>(TreeOfText(_text));
    // Another reader may have built it meanwhile; the first one kept wins.
    JsonTree* expected = nullptr;
    if (_built.compare_exchange_strong(expected, tree.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
        return *tree.release();
    }
    return *expected;
}

void JsonValue::Unshare()
{
    std::unique_ptr<JsonTree> built(_built.exchange(nullptr, std::memory_order_acq_rel));
    _tree = built ? std::move(*built) : TreeOfText(_text);
    _text = SharedText();
}

void JsonValue::Swap(JsonValue& other) noexcept
{
    _tree.swap(other._tree);
    std::swap(_text, other._text);
    // Both values are the swapper's alone, as for a move.
    JsonTree* mine = _built.load(std::memory_order_acquire);
    _built.store(other._built.load(std::memory_order_acquire), std::memory_order_relaxed);
    other._built.store(mine, std::memory_order_relaxed);
}

std::ostream& operator<<(std::ostream& out, const JsonValue& value)
{
    return out << value.Tree();
}

} // namespace Lobby::Model::Generated
