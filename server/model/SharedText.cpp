#include "server/model/SharedText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#include "engine/core/Assert.h"

namespace Lobby::Model::Generated {

namespace {

// A slice counts its bytes in 32 bits: no reply comes near.
constexpr std::size_t Largest = std::numeric_limits<std::uint32_t>::max() - 1;

} // namespace

TextBlock* TextBlock::Make(std::size_t capacity, std::uint32_t refs)
{
    if (capacity > Largest) throw std::length_error("a text of more than 4 GB");
    void* memory = ::operator new(sizeof(TextBlock) + capacity);
    return new (memory) TextBlock(capacity, refs);
}

void TextBlock::Free() noexcept
{
    this->~TextBlock();
    ::operator delete(this);
}

SharedText::SharedText(std::string_view text)
{
    if (text.empty()) return;
    TextBlock* block = TextBlock::Make(text.size() + 1);
    std::memcpy(block->Data(), text.data(), text.size());
    block->Data()[text.size()] = '\0';
    _block = block;
    _size = static_cast<std::uint32_t>(text.size());
}

std::ostream& operator<<(std::ostream& out, const SharedText& text)
{
    return out << text.View();
}

void TextBuffer::Reclaim() noexcept
{
    _block->Retain(Shares);
    _unclaimed = Shares;
}

void TextBuffer::Grow(std::size_t count)
{
    // Doubling from a small first block: a read of one event keeps little, the start-up reply
    // (some 30 KB of texts) takes four blocks.
    constexpr std::size_t first = 2048;
    const std::size_t pending = _used - _start;
    const std::size_t capacity = std::max({first, 2 * _capacity, pending + count});
    // One share for the buffer itself, the rest for its texts.
    TextBlock* block = TextBlock::Make(capacity, Shares + 1);
    if (_block) std::memcpy(block->Data(), _block->Data() + _start, pending);
    Leave();
    _block = block;
    _unclaimed = Shares;
    _capacity = capacity;
    _start = 0;
    _used = pending;
}

} // namespace Lobby::Model::Generated
