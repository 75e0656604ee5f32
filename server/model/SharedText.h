#pragma once
// The text members of records: an immutable slice of one buffer that a whole read shares, so a
// reply's hundred names cost one allocation rather than a hundred, and a copy of a record shares
// its texts instead of copying them. Reads like a std::string.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace Lobby::Model::Generated {

class TextBuffer;

// A block of text shared by the slices that refer into it; freed with the last of them.
class TextBlock {
public:
    // A block with `refs` shares held by its maker.
    static TextBlock* Make(std::size_t capacity, std::uint32_t refs = 1);
    void Retain(std::uint32_t count = 1) noexcept { _refs.fetch_add(count, std::memory_order_relaxed); }
    void Release(std::uint32_t count = 1) noexcept
    {
        if (_refs.fetch_sub(count, std::memory_order_acq_rel) == count) Free();
    }
    char* Data() noexcept { return reinterpret_cast<char*>(this + 1); }
    std::size_t Capacity() const noexcept { return _capacity; }

private:
    TextBlock(std::size_t capacity, std::uint32_t refs) noexcept : _refs(refs), _capacity(capacity) {}
    void Free() noexcept;

    std::atomic<std::uint32_t> _refs;
    std::size_t _capacity;
};

// Every text ends in a NUL byte in its block, so c_str() needs no copy.
class SharedText {
public:
    using value_type = char;
    using size_type = std::size_t;
    using const_iterator = const char*;
    using iterator = const_iterator;
    static constexpr size_type npos = std::string_view::npos;

    SharedText() noexcept = default;
    // An owned copy of `text` (texts made by hand; a read slices its buffer instead).
    SharedText(std::string_view text);
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    // Implicit, so that `name.value_or(std::string())` reads as it did; a choice
    // `flag ? text : std::string()` then has two meanings, and says which (`text.str()`).
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText& other) noexcept : _block(other._block), _offset(other._offset), _size(other._size)
    {
        if (_block) _block->Retain();
    }
    SharedText(SharedText&& other) noexcept : _block(other._block), _offset(other._offset), _size(other._size)
    {
        other._block = nullptr;
        other._offset = 0;
        other._size = 0;
    }
    SharedText& operator=(const SharedText& other) noexcept
    {
        SharedText copy(other);
        Swap(copy);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        SharedText taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~SharedText()
    {
        if (_block) _block->Release();
    }

    const char* data() const noexcept { return _block ? _block->Data() + _offset : ""; }
    const char* c_str() const noexcept { return data(); }
    size_type size() const noexcept { return _size; }
    size_type length() const noexcept { return _size; }
    bool empty() const noexcept { return _size == 0; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + _size; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    char operator[](size_type at) const noexcept { return data()[at]; }
    char at(size_type at) const { return View().at(at); }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[_size - 1]; }

    std::string_view View() const noexcept { return {data(), _size}; }
    operator std::string_view() const noexcept { return View(); }
    // Where a std::string is asked for: a copy.
    operator std::string() const { return std::string(data(), _size); }
    std::string str() const { return std::string(data(), _size); }
    std::string substr(size_type from = 0, size_type count = npos) const
    {
        return std::string(View().substr(from, count));
    }

    size_type find(std::string_view what, size_type from = 0) const noexcept { return View().find(what, from); }
    size_type find(char what, size_type from = 0) const noexcept { return View().find(what, from); }
    size_type rfind(std::string_view what, size_type from = npos) const noexcept { return View().rfind(what, from); }
    size_type rfind(char what, size_type from = npos) const noexcept { return View().rfind(what, from); }
    size_type find_first_of(std::string_view what, size_type from = 0) const noexcept
    {
        return View().find_first_of(what, from);
    }
    size_type find_last_of(std::string_view what, size_type from = npos) const noexcept
    {
        return View().find_last_of(what, from);
    }
    bool starts_with(std::string_view what) const noexcept { return View().starts_with(what); }
    bool ends_with(std::string_view what) const noexcept { return View().ends_with(what); }
    int compare(std::string_view other) const noexcept { return View().compare(other); }

    // Whether two texts share one block (for checks that a copy did not copy the text).
    bool SharesBlockWith(const SharedText& other) const noexcept { return _block && _block == other._block; }

    template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
    friend bool operator==(const SharedText& a, const T& b) noexcept { return a.View() == std::string_view(b); }
    template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
    friend std::strong_ordering operator<=>(const SharedText& a, const T& b) noexcept
    {
        return a.View().compare(std::string_view(b)) <=> 0;
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

private:
    friend class TextBuffer;
    // A slice of `block`, taking over one share of it that the caller holds.
    SharedText(TextBlock* block, std::size_t offset, std::size_t size) noexcept
        : _block(block), _offset(static_cast<std::uint32_t>(offset)), _size(static_cast<std::uint32_t>(size))
    {
    }
    void Swap(SharedText& other) noexcept
    {
        std::swap(_block, other._block);
        std::swap(_offset, other._offset);
        std::swap(_size, other._size);
    }

    TextBlock* _block = nullptr;
    std::uint32_t _offset = 0;
    std::uint32_t _size = 0;
};

inline std::string operator+(const std::string& a, const SharedText& b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b.View());
    return out;
}
inline std::string operator+(std::string&& a, const SharedText& b)
{
    return std::move(a.append(b.View()));
}
inline std::string operator+(const SharedText& a, std::string_view b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a.View()).append(b);
    return out;
}
inline std::string operator+(const char* a, const SharedText& b)
{
    return std::string(a) + b;
}
inline std::string operator+(const SharedText& a, const char* b)
{
    return a + std::string_view(b);
}

// The buffer one read writes its texts into: blocks that grow as it is filled, each held by the
// texts sliced from it, so nothing written ever moves. A text is written piece by piece
// (Room/Advance) and then cut off (Cut); Keep does both at once. Not for use by two threads.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() { Leave(); }

    // Room for `count` more bytes of the text being written. When the block is full the text
    // written so far moves on to a new block (earlier texts stay where they are).
    char* Room(std::size_t count)
    {
        if (_capacity - _used < count + 1) Grow(count + 1);
        return _block->Data() + _used;
    }
    void Advance(std::size_t count) noexcept { _used += count; }
    // The text written since the last cut. Inline, as are the slices' constructor and Keep: a
    // read keeps a text for most members, and a call costs more than the copy.
    [[gnu::always_inline]] SharedText Cut()
    {
        const std::size_t size = _used - _start;
        if (size == 0) return SharedText();
        // Room() always left a byte for the end mark.
        _block->Data()[_used] = '\0';
        if (_unclaimed == 0) Reclaim();
        --_unclaimed;
        SharedText text(_block, _start, size);
        _start = _used = _used + 1;
        return text;
    }
    // The same for a text with at least 16 readable bytes from its start (a reply's text, which
    // has room past its end): a short text is copied in one fixed move rather than a call.
    [[gnu::always_inline]] SharedText KeepPadded(std::string_view text)
    {
        if (text.size() > 16) return Keep(text);
        if (text.empty()) return SharedText();
        std::memcpy(Room(16), text.data(), 16);
        Advance(text.size());
        return Cut();
    }
    [[gnu::always_inline]] SharedText Keep(std::string_view text)
    {
        if (text.empty()) return SharedText();
        std::memcpy(Room(text.size()), text.data(), text.size());
        Advance(text.size());
        return Cut();
    }

private:
    // The shares of a block that the buffer takes at once and hands to its texts one by one, so
    // that a cut costs no atomic count: a read cuts hundreds of texts.
    static constexpr std::uint32_t Shares = 1u << 30;

    [[gnu::noinline]] void Grow(std::size_t count);
    // Takes the block's shares again once every one is handed out.
    [[gnu::noinline]] void Reclaim() noexcept;
    // Gives back the current block's shares that no text took.
    void Leave() noexcept
    {
        if (_block) _block->Release(_unclaimed + 1);
        _block = nullptr;
    }

    TextBlock* _block = nullptr;
    // Of the shares taken, those not handed to a text yet.
    std::uint32_t _unclaimed = 0;
    std::size_t _capacity = 0;
    // Where the text being written starts, and how much of the block is written.
    std::size_t _start = 0;
    std::size_t _used = 0;
};

} // namespace Lobby::Model::Generated

template <>
struct std::hash<Lobby::Model::Generated::SharedText> {
    std::size_t operator()(const Lobby::Model::Generated::SharedText& text) const noexcept
    {
        return std::hash<std::string_view>()(text.View());
    }
};
