#include "server/model/JsonScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Lobby::Model::Generated::JsonScanning {

namespace {

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits at `at`; -1 when they are not.
long HexQuad(std::string_view raw, std::size_t at) noexcept
{
    if (at + 4 > raw.size()) return -1;
    long value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = HexDigit(raw[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

char* PutUtf8(char* out, unsigned long code) noexcept
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Writes `raw` unescaped at `out`, which has room for raw.size() bytes (no escape is shorter
// than what it stands for); the length written, or -1 for a malformed escape or half a
// surrogate pair, which the tree reader is left to judge.
std::ptrdiff_t Unescape(std::string_view raw, char* const out) noexcept
{
    char* at = out;
    std::size_t from = 0;
    while (from < raw.size()) {
        const void* found = std::memchr(raw.data() + from, '\\', raw.size() - from);
        const std::size_t plain =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - raw.data()) : raw.size();
        std::memcpy(at, raw.data() + from, plain - from);
        at += plain - from;
        if (!found) break;
        if (plain + 1 >= raw.size()) return -1;
        const char kind = raw[plain + 1];
        from = plain + 2;
        switch (kind) {
        case '"':
            *at++ = '"';
            break;
        case '\\':
            *at++ = '\\';
            break;
        case '/':
            *at++ = '/';
            break;
        case 'b':
            *at++ = '\b';
            break;
        case 'f':
            *at++ = '\f';
            break;
        case 'n':
            *at++ = '\n';
            break;
        case 'r':
            *at++ = '\r';
            break;
        case 't':
            *at++ = '\t';
            break;
        case 'u': {
            long code = HexQuad(raw, from);
            if (code < 0) return -1;
            from += 4;
            if (code >= 0xDC00 && code <= 0xDFFF) return -1;
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (from + 2 > raw.size() || raw[from] != '\\' || raw[from + 1] != 'u') return -1;
                const long low = HexQuad(raw, from + 2);
                if (low < 0xDC00 || low > 0xDFFF) return -1;
                from += 6;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            at = PutUtf8(at, static_cast<unsigned long>(code));
            break;
        }
        default:
            return -1;
        }
    }
    return at - out;
}

// Whether [from, to) is a number as JSON writes it, and its value as a finite double (when `out`
// is given; else the form alone). Integers of
// more than 18 digits are refused: the tree reader holds them in other kinds than a double.
bool CheckNumber(const char* const from, const char* const to, double* const out) noexcept
{
    const char* at = from;
    if (at < to && *at == '-') ++at;
    const char* const digits = at;
    if (at == to) return false;
    if (*at == '0') {
        ++at;
    } else if (IsDigit(*at)) {
        while (at < to && IsDigit(*at)) ++at;
    } else {
        return false;
    }
    bool whole = true;
    if (at < to && *at == '.') {
        ++at;
        if (at == to || !IsDigit(*at)) return false;
        while (at < to && IsDigit(*at)) ++at;
        whole = false;
    }
    if (at < to && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < to && (*at == '+' || *at == '-')) ++at;
        if (at == to || !IsDigit(*at)) return false;
        while (at < to && IsDigit(*at)) ++at;
        whole = false;
    }
    if (at != to) return false;
    if (whole && at - digits > 18) return false;
    if (!out) return true;
    const auto [end, error] = std::from_chars(from, to, *out, std::chars_format::general);
    return error == std::errc() && end == to && std::isfinite(*out);
}

// Whether [from, to) is a number as JSON writes it that the tree reader takes (a finite one, an
// integer of at most 18 digits), without its value: only a number with an exponent or hundreds
// of digits can be out of a double's range, so only those are converted.
bool IsNumber(const char* const from, const char* const to) noexcept
{
    double value = 0;
    if (to - from < 300 && std::find_if(from, to, [](char c) { return c == 'e' || c == 'E'; }) == to) {
        return CheckNumber(from, to, nullptr);
    }
    return CheckNumber(from, to, &value);
}

[[gnu::always_inline]] inline bool SkipString(const Scanner& scanner)
{
    std::string_view raw;
    if (!scanner.RawString(raw)) return false;
    if (!HasEscape(raw)) return true;
    // Checked by writing it out where the next text would go; nothing is kept.
    return Unescape(raw, scanner.Context().Texts().Room(raw.size())) >= 0;
}

} // namespace

bool ParseDouble(const char* from, const char* to, double& out) noexcept
{
    return CheckNumber(from, to, &out) && !(out == 0 && *from == '-');
}

bool KeepEscaped(std::string_view raw, JsonReading::Context& context, SharedText& out)
{
    TextBuffer& texts = context.Texts();
    const std::ptrdiff_t size = Unescape(raw, texts.Room(raw.size()));
    if (size < 0) return false;
    texts.Advance(static_cast<std::size_t>(size));
    out = texts.Cut();
    return true;
}

namespace {

// The scalar `first` opens, at the cursor, checked and stepped over.
[[gnu::always_inline]] inline bool SkipScalar(Scanner& scanner, char first)
{
    switch (first) {
    case '"':
        if (!SkipString(scanner)) return false;
        break;
    case 't':
        if (!scanner.IsWord("true")) return false;
        break;
    case 'f':
        if (!scanner.IsWord("false")) return false;
        break;
    case 'n':
        if (!scanner.IsWord("null")) return false;
        break;
    default: {
        const char* const text = scanner.Text();
        std::int64_t whole = 0;
        if (!ParseInteger(text + scanner.Start(), text + scanner.End(), whole) &&
            !IsNumber(text + scanner.Start(), text + scanner.End())) {
            return false;
        }
        break;
    }
    }
    scanner.Step();
    return true;
}

// The object or list `open` opens, at the cursor, checked and stepped over; scalars inside are
// checked in the loop, only nested containers cost a call.
bool SkipContainer(Scanner& scanner, char open)
{
    if (++scanner.Depth > Scanner::MaxDepth) return false;
    const char close = open == '{' ? '}' : ']';
    scanner.Step();
    if (scanner.Peek() != close) {
        for (;;) {
            if (open == '{') {
                if (!SkipString(scanner)) return false;
                scanner.Step();
                if (scanner.Peek() != ':') return false;
                scanner.Step();
            }
            const char first = scanner.Peek();
            if (first == '{' || first == '[') {
                if (!SkipContainer(scanner, first)) return false;
            } else if (!SkipScalar(scanner, first)) {
                return false;
            }
            const char next = scanner.Peek();
            if (next == close) break;
            // A comma before the closing bracket is no element.
            if (next != ',') return false;
            scanner.Step();
            if (scanner.Peek() == close) return false;
        }
    }
    --scanner.Depth;
    // Past the closing bracket.
    scanner.Step();
    return true;
}

} // namespace

bool SkipValue(Scanner& scanner)
{
    const char first = scanner.Peek();
    return first == '{' || first == '[' ? SkipContainer(scanner, first) : SkipScalar(scanner, first);
}

namespace {

// A member's key, which must be written plainly: an escaped one might name what is looked for.
bool PlainKey(Scanner& scanner, std::string_view& key)
{
    if (!scanner.RawString(key) || std::memchr(key.data(), '\\', key.size())) return false;
    scanner.Step();
    if (scanner.Peek() != ':') return false;
    scanner.Step();
    return true;
}

// After a member's value: on to the next member, or past the closing brace (`done`).
bool NextMember(Scanner& scanner, bool& done)
{
    const char next = scanner.Peek();
    scanner.Step();
    done = next == '}';
    return done || (next == ',' && scanner.Peek() != '}');
}

bool ScanValueAsked(Scanner& scanner, bool& null, bool (*read)(Scanner&, void*), void* target)
{
    if (scanner.Peek() == 'n') {
        if (!scanner.IsWord("null")) return false;
        scanner.Step();
        null = true;
        return true;
    }
    return read(scanner, target);
}

} // namespace

bool ScanReply(Scanner& scanner, std::string_view member, bool& null, bool (*read)(Scanner&, void*), void* target)
{
    if (scanner.Peek() != '{') return false;
    scanner.Step();
    bool found = false;
    bool data = false;
    bool done = scanner.Peek() == '}';
    if (done) scanner.Step();
    while (!done) {
        std::string_view key;
        if (!PlainKey(scanner, key)) return false;
        if (key == "errors") {
            // A reply with errors is rare: the tree reader collects them.
            if (!scanner.IsWord("null")) return false;
            scanner.Step();
        } else if (key == "data" && !data) {
            // The first "data" counts, as in the tree reader.
            data = true;
            if (member.empty()) {
                if (!ScanValueAsked(scanner, null, read, target)) return false;
                found = true;
            } else {
                if (scanner.Peek() != '{') return false;
                scanner.Step();
                bool inner = scanner.Peek() == '}';
                if (inner) scanner.Step();
                while (!inner) {
                    if (!PlainKey(scanner, key)) return false;
                    if (key == member && !found) {
                        if (!ScanValueAsked(scanner, null, read, target)) return false;
                        found = true;
                    } else if (!SkipValue(scanner)) {
                        return false;
                    }
                    if (!NextMember(scanner, inner)) return false;
                }
            }
        } else if (!SkipValue(scanner)) {
            return false;
        }
        if (!NextMember(scanner, done)) return false;
    }
    return found && scanner.AtEnd();
}

Marks::Marks(const char* text, std::size_t size)
{
    _parser = JsonReading::TakePooledParser();
    if ((_parser->capacity() < size || !_parser->implementation) && _parser->allocate(size) != simdjson::SUCCESS) {
        return;
    }
    // The first stage alone, through the parser's own stage interface (public, though simdjson
    // documents it for benchmarks): the second, which builds the tree, is what this reader saves.
    auto& stages = *_parser->implementation;
    if (stages.stage1(reinterpret_cast<const std::uint8_t*>(text), size, simdjson::stage1_mode::regular) !=
        simdjson::SUCCESS) {
        return;
    }
    // Two marks past the last, at the text's end, so the scanner may look one token ahead of the
    // last one: the marks have room for them (the first stage sizes them for a mark per byte).
    stages.structural_indexes[stages.n_structural_indexes] = static_cast<std::uint32_t>(size);
    stages.structural_indexes[stages.n_structural_indexes + 1] = static_cast<std::uint32_t>(size);
    _ok = true;
}

Marks::~Marks()
{
    JsonReading::ReturnPooledParser(_parser);
}

const std::uint32_t* Marks::Positions() const noexcept
{
    return _parser->implementation->structural_indexes.get();
}

std::uint32_t Marks::Count() const noexcept
{
    return _parser->implementation->n_structural_indexes;
}

} // namespace Lobby::Model::Generated::JsonScanning
