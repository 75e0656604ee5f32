#pragma once
// The quick way to read a well-formed reply into records. simdjson's first stage marks where each
// token of the text starts, and the records are filled straight from the text by their member
// tables, without simdjson's tree being built first and walked after; free-form members keep the
// text they were written as. It reads only what it is sure to read exactly as the tree reader
// (JsonReader.h) would: at anything else (malformed text, a member of another kind than its
// field, a number or key written in an unusual way) it gives up, and the caller reads the text
// the usual way, which also names the fault.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "server/model/JsonReader.h"

namespace Lobby::Model::Generated {

namespace JsonScanning {

// The cursor over one text's tokens. The text is followed by a NUL and padding, and the marks by
// two that point at its end, so looking at the token after the last one is safe: it is a NUL,
// which nothing accepts.
class Scanner {
public:
    Scanner(const char* text, const std::uint32_t* marks, std::uint32_t count, JsonReading::Context& context) noexcept
        : _text(text), _at(marks), _end(marks + count), _context(context)
    {
    }

    char Peek() const noexcept { return _text[*_at]; }
    void Step() noexcept { ++_at; }
    bool AtEnd() const noexcept { return _at == _end; }
    // The token at the cursor: up to the next one, less the blanks before it.
    std::uint32_t Start() const noexcept { return *_at; }
    std::uint32_t End() const noexcept
    {
        const std::uint32_t start = _at[0];
        std::uint32_t end = _at[1];
        // Replies are mostly minified: one comparison then.
        while (end > start && static_cast<unsigned char>(_text[end - 1]) <= ' ' && IsBlank(_text[end - 1])) --end;
        return end;
    }
    const char* Text() const noexcept { return _text; }
    // The text between the quotes of the string at the cursor, as written; false when the cursor
    // is on no string.
    bool RawString(std::string_view& raw) const noexcept
    {
        const std::uint32_t start = *_at;
        if (_text[start] != '"') return false;
        const std::uint32_t end = End();
        if (end < start + 2 || _text[end - 1] != '"') return false;
        raw = std::string_view(_text + start + 1, end - start - 2);
        return true;
    }
    // Whether the token at the cursor is exactly `word`.
    bool IsWord(std::string_view word) const noexcept
    {
        const std::uint32_t start = *_at;
        return End() - start == word.size() && std::memcmp(_text + start, word.data(), word.size()) == 0;
    }
    JsonReading::Context& Context() const noexcept { return _context; }

    // Nesting deeper than this gives up (simdjson's own limit is higher; no reply comes near).
    static constexpr int MaxDepth = 256;
    int Depth = 0;

private:
    static bool IsBlank(char c) noexcept { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    const char* _text;
    // The cursor is a pointer rather than an index: the integers a read stores cannot alias it,
    // so it stays in a register through a record's members.
    const std::uint32_t* _at;
    const std::uint32_t* _end;
    JsonReading::Context& _context;
};

// Steps over one value, checking it as simdjson's second stage would; false when it is not
// well-formed or not one the tree reader is sure to take the same way.
bool SkipValue(Scanner& scanner);
// A JSON integer of at most 18 digits, no fraction or exponent; false for anything else (and for
// negative zero, which the tree reader may hold as a double). Inline: most members are integers.
inline bool ParseInteger(const char* from, const char* const to, std::int64_t& out) noexcept
{
    const bool negative = from < to && *from == '-';
    from += negative;
    const std::ptrdiff_t count = to - from;
    if (count <= 0 || count > 18 || (*from == '0' && count > 1)) return false;
    std::int64_t value = 0;
    for (; from < to; ++from) {
        const unsigned digit = static_cast<unsigned>(*from) - '0';
        if (digit > 9) return false;
        value = value * 10 + static_cast<std::int64_t>(digit);
    }
    if (negative && value == 0) return false;
    out = negative ? -value : value;
    return true;
}

// Whether `raw` has a backslash: word by word, as most texts are short and have none.
inline bool HasEscape(std::string_view raw) noexcept
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const char* at = raw.data();
    std::size_t left = raw.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= ones * '\\';
        if (((word - ones) & ~word & highs) != 0) return true;
    }
    for (; left > 0; ++at, --left) {
        if (*at == '\\') return true;
    }
    return false;
}
// A JSON number as a finite double; false for anything else, also for integers of more than 18
// digits and for negative zero, which the tree reader may hold in other kinds.
bool ParseDouble(const char* from, const char* to, double& out) noexcept;
// The string `raw` with escapes, unescaped into the read's text buffer.
bool KeepEscaped(std::string_view raw, JsonReading::Context& context, SharedText& out);
// The string at the cursor, unescaped, kept in the read's text buffer; the cursor stays.
inline bool KeepString(Scanner& scanner, SharedText& out)
{
    std::string_view raw;
    if (!scanner.RawString(raw)) return false;
    if (HasEscape(raw)) return KeepEscaped(raw, scanner.Context(), out);
    // The reply's text has room past its end.
    out = scanner.Context().Texts().KeepPadded(raw);
    return true;
}

template <typename T>
bool Scan(Scanner& scanner, T& out);

// The elements of the lists of one type being read, kept by the thread between reads so that a
// list costs one allocation of its exact size. A list of the same type inside one being read
// (the scratch is busy) grows a list of its own.
template <typename T>
struct ListScratch {
    std::vector<T> Items;
    bool Busy = false;
};
template <typename T>
ListScratch<T>& Scratch()
{
    static thread_local ListScratch<T> scratch;
    return scratch;
}

template <typename List>
bool ScanElements(Scanner& scanner, List& items)
{
    // At the first element or the closing bracket.
    if (scanner.Peek() == ']') {
        scanner.Step();
        return true;
    }
    for (;;) {
        if (scanner.Peek() == 'n') {
            // A null element stands for nothing, as in the tree reader.
            if (!scanner.IsWord("null")) return false;
            scanner.Step();
        } else if (!Scan(scanner, items.emplace_back())) {
            return false;
        }
        const char next = scanner.Peek();
        scanner.Step();
        if (next == ']') return true;
        if (next != ',') return false;
    }
}

template <typename Item, typename A>
bool ScanList(Scanner& scanner, std::vector<Item, A>& out)
{
    if (scanner.Peek() != '[') return false;
    if (++scanner.Depth > Scanner::MaxDepth) return false;
    scanner.Step();
    ListScratch<Item>& scratch = Scratch<Item>();
    if (scratch.Busy) {
        std::vector<Item, A> items;
        if (!ScanElements(scanner, items)) return false;
        out = std::move(items);
        --scanner.Depth;
        return true;
    }
    struct Release {
        ListScratch<Item>& Of;
        ~Release()
        {
            Of.Items.clear();
            Of.Busy = false;
        }
    } release{scratch};
    scratch.Busy = true;
    if (!ScanElements(scanner, scratch.Items)) return false;
    out.assign(std::make_move_iterator(scratch.Items.begin()), std::make_move_iterator(scratch.Items.end()));
    --scanner.Depth;
    return true;
}

template <JsonRecord T>
struct ScanTable {
    using Table = JsonReading::RecordTable<T>;
    using Reader = bool (*)(Scanner&, T&);

    template <std::size_t I>
    static bool ScanAt(Scanner& scanner, T& out)
    {
        constexpr auto field = std::get<I>(Table::Fields);
        return Scan(scanner, out.*(field.Pointer));
    }
    template <std::size_t... I>
    static constexpr std::array<Reader, Table::Count> MakeReaders(std::index_sequence<I...>)
    {
        return {&ScanAt<I>...};
    }
    static constexpr std::array<Reader, Table::Count> Readers = MakeReaders(std::make_index_sequence<Table::Count>{});

    // The optional text members, null for every other entry: after the integers the most common
    // members, read without a call.
    template <std::size_t I>
    static constexpr std::optional<SharedText> T::*TextPointer()
    {
        constexpr auto field = std::get<I>(Table::Fields);
        using Member = std::remove_cvref_t<decltype(std::declval<T&>().*(field.Pointer))>;
        if constexpr (std::is_same_v<Member, std::optional<SharedText>>) {
            return static_cast<std::optional<SharedText> T::*>(field.Pointer);
        } else {
            return nullptr;
        }
    }
    template <std::size_t... I>
    static constexpr std::array<std::optional<SharedText> T::*, Table::Count>
    MakeTextPointers(std::index_sequence<I...>)
    {
        return {TextPointer<I>()...};
    }
    static constexpr std::array<std::optional<SharedText> T::*, Table::Count> TextPointers =
        MakeTextPointers(std::make_index_sequence<Table::Count>{});
};

template <JsonRecord T>
WNX_RECORD_READER_FLATTEN bool ScanRecord(Scanner& scanner, T& out)
{
    if (scanner.Peek() != '{') return false;
    if (++scanner.Depth > Scanner::MaxDepth) return false;
    scanner.Step();
    using Table = JsonReading::RecordTable<T>;
    [[maybe_unused]] std::array<bool, Table::AnyRequired ? Table::Count : 0> present{};
    if (scanner.Peek() == '}') {
        scanner.Step();
    } else {
        // Replies mostly list members in one order, so the entry after the last match is tried first.
        std::size_t hint = 0;
        for (;;) {
            std::string_view key;
            if (!scanner.RawString(key)) return false;
            scanner.Step();
            if (scanner.Peek() != ':') return false;
            scanner.Step();
            // No entry's name has an escape, so a key that matches one is written plainly.
            const std::size_t index = Table::Find(key, hint);
            if (index == Table::Count) {
                // An escaped key might still name an entry once unescaped: the tree reader knows.
                if (HasEscape(key) || !SkipValue(scanner)) return false;
            } else {
                hint = index + 1;
                if constexpr (Table::AnyRequired) {
                    present[index] = scanner.Peek() != 'n';
                }
                if (int T::*const pointer = Table::IntPointers[index]) {
                    // Most members of the largest replies are plain integers: read without a call.
                    std::int64_t number = 0;
                    const char* const text = scanner.Text();
                    if (!ParseInteger(text + scanner.Start(), text + scanner.End(), number) ||
                        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                        if (!ScanTable<T>::Readers[index](scanner, out)) return false;
                    } else {
                        out.*pointer = static_cast<int>(number);
                        scanner.Step();
                    }
                } else if (std::optional<SharedText> T::*const text = ScanTable<T>::TextPointers[index];
                           text && scanner.Peek() == '"') {
                    if (!KeepString(scanner, (out.*text).emplace())) return false;
                    scanner.Step();
                } else if (!ScanTable<T>::Readers[index](scanner, out)) {
                    return false;
                }
            }
            const char next = scanner.Peek();
            scanner.Step();
            if (next == '}') break;
            if (next != ',') return false;
        }
    }
    --scanner.Depth;
    if constexpr (Table::AnyRequired) {
        for (std::size_t i = 0; i < Table::Count; ++i) {
            if (Table::Required[i] && !present[i]) return false;
        }
    }
    if constexpr (requires { out.AfterRead(scanner.Context()); }) {
        out.AfterRead(scanner.Context());
    } else if constexpr (requires { out.AfterRead(); }) {
        out.AfterRead();
    }
    // clang-format 14 breaks a requires-expression's braces apart.
    // clang-format off
    if constexpr (requires { { out.CheckRead() } -> std::same_as<std::optional<JsonError>>; }) {
        // clang-format on
        if (out.CheckRead()) return false;
    }
    return true;
}

template <typename T>
bool Scan(Scanner& scanner, T& out)
{
    if (scanner.Peek() == 'n') {
        // Null means no value: optional values become absent, everything else keeps its default.
        if (!scanner.IsWord("null")) return false;
        scanner.Step();
        if constexpr (JsonReading::IsOptional<T>::value) out.reset();
        return true;
    }
    const char* const text = scanner.Text();
    if constexpr (JsonReading::IsOptional<T>::value) {
        // A value read again (a member written twice) starts afresh, as in the tree reader.
        out.emplace();
        return Scan(scanner, *out);
    } else if constexpr (JsonReading::IsVector<T>::value) {
        return ScanList(scanner, out);
    } else if constexpr (JsonReading::IsStdArray<T>::value) {
        // A fixed count: one value per slot, a null one keeping its slot's default.
        if (scanner.Peek() != '[') return false;
        scanner.Step();
        for (std::size_t index = 0; index < out.size(); ++index) {
            if (!Scan(scanner, out[index])) return false;
            if (index + 1 < out.size()) {
                if (scanner.Peek() != ',') return false;
                scanner.Step();
            }
        }
        if (scanner.Peek() != ']') return false;
        scanner.Step();
        return true;
    } else if constexpr (JsonReading::HasJsonCodec<T>) {
        // A kind with a reader of its own: the tree reader reads it.
        return false;
    } else if constexpr (JsonRecord<T>) {
        return ScanRecord(scanner, out);
    } else if constexpr (ModelEnum<T>) {
        std::string_view raw;
        if (!scanner.RawString(raw)) return false;
        const auto value = FromWireName<T>(raw);
        if (!value) return false;
        out = *value;
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
        std::int64_t number = 0;
        if (!ParseInteger(text + scanner.Start(), text + scanner.End(), number)) return false;
        if constexpr (std::is_same_v<T, int>) {
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
        }
        out = static_cast<T>(number);
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        double number = 0;
        if (!ParseDouble(text + scanner.Start(), text + scanner.End(), number)) return false;
        out = static_cast<T>(number);
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (scanner.IsWord("true")) {
            out = true;
        } else if (scanner.IsWord("false")) {
            out = false;
        } else {
            return false;
        }
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, SharedText>) {
        if (!KeepString(scanner, out)) return false;
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string_view raw;
        if (!scanner.RawString(raw) || HasEscape(raw)) return false;
        out.assign(raw.data(), raw.size());
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        std::string_view raw;
        if (!scanner.RawString(raw)) return false;
        const auto value = DateTime::Parse(raw);
        if (!value) return false;
        out = *value;
        scanner.Step();
        return true;
    } else if constexpr (std::is_same_v<T, Decimal>) {
        // The tree reader's way: an integer exactly, any other number through its double.
        std::int64_t whole = 0;
        double number = 0;
        std::string_view raw;
        if (ParseInteger(text + scanner.Start(), text + scanner.End(), whole)) {
            out = Decimal(whole);
        } else if (scanner.RawString(raw)) {
            // Servers write decimals as texts too.
            const auto value = Decimal::Parse(raw);
            if (!value) return false;
            out = *value;
        } else if (ParseDouble(text + scanner.Start(), text + scanner.End(), number)) {
            const auto value = Decimal::FromDouble(number);
            if (!value) return false;
            out = *value;
        } else {
            return false;
        }
        scanner.Step();
        return true;
    } else if constexpr (!std::is_same_v<T, JsonValue>) {
        return false;
    } else {
        // Kept as the text it was written as, once it is known to be one well-formed value.
        const std::uint32_t start = scanner.Start();
        if (!SkipValue(scanner)) return false;
        std::uint32_t end = scanner.Start();
        while (end > start &&
               (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == '\t')) {
            --end;
        }
        out.AssignText(scanner.Context().Keep(std::string_view(text + start, end - start)));
        return true;
    }
}

// Walks a reply's root object, `read` reading the value asked for: the member `member` of its
// "data" object, or "data" itself when `member` is empty; `null` is set when that value is JSON
// null, and `read` is not called. False, to give up, for a reply with "errors", without the
// value, or with anything in it not well-formed.
bool ScanReply(Scanner& scanner, std::string_view member, bool& null, bool (*read)(Scanner&, void*), void* target);

// The marks of one text found by simdjson's first stage, with the parser that holds them.
class Marks {
public:
    // `text` must be followed by a NUL and simdjson's padding.
    Marks(const char* text, std::size_t size);
    ~Marks();
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    bool Ok() const noexcept { return _ok; }
    const std::uint32_t* Positions() const noexcept;
    std::uint32_t Count() const noexcept;

private:
    simdjson::dom::parser* _parser = nullptr;
    bool _ok = false;
};

} // namespace JsonScanning

// The value a reply carries (see JsonScanning::ScanReply) read the quick way from `text`, which is
// followed by a NUL and simdjson's padding: none when the quick reader gives up and the tree
// reader is to read the reply; an empty value for JSON null.
template <typename T>
std::optional<std::optional<T>> ScanReplyJson(const char* text, std::size_t size, std::string_view member)
{
    try {
        const JsonScanning::Marks marks(text, size);
        if (!marks.Ok()) return std::nullopt;
        JsonReading::Context context;
        JsonScanning::Scanner scanner(text, marks.Positions(), marks.Count(), context);
        std::optional<T> value(std::in_place);
        bool null = false;
        const auto read = [](JsonScanning::Scanner& at, void* target) {
            return JsonScanning::Scan(at, *static_cast<T*>(target));
        };
        if (!JsonScanning::ScanReply(scanner, member, null, read, &*value)) return std::nullopt;
        if (null) value.reset();
        return std::optional<std::optional<T>>(std::move(value));
    } catch (const std::exception&) {
        // Only allocation throws here; the tree reader says what it says.
        return std::nullopt;
    }
}

} // namespace Lobby::Model::Generated
