#include "server/model/JsonReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Lobby::Model::Generated {

std::string_view DescribeJsonKind(JsonKind kind)
{
    switch (kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Boolean: return "a boolean";
    case JsonKind::Integer: return "an integer";
    case JsonKind::Number: return "a number";
    case JsonKind::String: return "a string";
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
    }
    return "a value";
}

JsonKind JsonNode::Kind() const
{
    switch (_element.type()) {
    case simdjson::dom::element_type::ARRAY: return JsonKind::Array;
    case simdjson::dom::element_type::OBJECT: return JsonKind::Object;
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64: return JsonKind::Integer;
    case simdjson::dom::element_type::DOUBLE: return JsonKind::Number;
    case simdjson::dom::element_type::STRING: return JsonKind::String;
    case simdjson::dom::element_type::BOOL: return JsonKind::Boolean;
    case simdjson::dom::element_type::NULL_VALUE: return JsonKind::Null;
    }
    return JsonKind::Null;
}

std::optional<JsonNode> JsonNode::Member(std::string_view name) const
{
    simdjson::dom::object object;
    if (_element.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    simdjson::dom::element value;
    if (object.at_key(name).get(value) != simdjson::SUCCESS) return std::nullopt;
    return JsonNode(value);
}

std::optional<std::pair<std::string_view, JsonNode>> JsonNode::FirstMember() const
{
    simdjson::dom::object object;
    if (_element.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    for (const auto member : object) {
        return std::pair<std::string_view, JsonNode>(member.key, JsonNode(member.value));
    }
    return std::nullopt;
}

std::optional<std::string_view> JsonNode::String() const
{
    std::string_view text;
    if (!JsonReading::GetString(_element, text)) return std::nullopt;
    return text;
}

std::size_t JsonNode::Size() const
{
    std::size_t count = 0;
    simdjson::dom::array array;
    simdjson::dom::object object;
    if (_element.get_array().get(array) == simdjson::SUCCESS) {
        for ([[maybe_unused]] const auto element : array) ++count;
    } else if (_element.get_object().get(object) == simdjson::SUCCESS) {
        for ([[maybe_unused]] const auto member : object) ++count;
    }
    return count;
}

std::vector<JsonNode> JsonNode::Elements() const
{
    std::vector<JsonNode> elements;
    simdjson::dom::array array;
    if (_element.get_array().get(array) == simdjson::SUCCESS) {
        for (const auto element : array) elements.emplace_back(element);
    }
    return elements;
}

JsonValue JsonNode::ToJsonValue() const
{
    return ToJsonTree();
}

JsonTree JsonNode::ToJsonTree() const
{
    switch (_element.type()) {
    case simdjson::dom::element_type::ARRAY: {
        JsonTree array = JsonTree::array();
        const simdjson::dom::array elements = _element.get_array().value_unsafe();
        array.get_ref<JsonTree::array_t&>().reserve(elements.size());
        for (const auto element : elements) {
            array.push_back(JsonNode(element).ToJsonTree());
        }
        return array;
    }
    case simdjson::dom::element_type::OBJECT: {
        JsonTree object = JsonTree::object();
        const simdjson::dom::object members = _element.get_object().value_unsafe();
        object.get_ref<JsonTree::object_t&>().reserve(members.size());
        for (const auto member : members) {
            // A repeated member keeps its first position and its last value.
            object[std::string(member.key)] = JsonNode(member.value).ToJsonTree();
        }
        return object;
    }
    case simdjson::dom::element_type::INT64: return _element.get_int64().value_unsafe();
    case simdjson::dom::element_type::UINT64: return _element.get_uint64().value_unsafe();
    case simdjson::dom::element_type::DOUBLE: return _element.get_double().value_unsafe();
    case simdjson::dom::element_type::STRING: return std::string(_element.get_string().value_unsafe());
    case simdjson::dom::element_type::BOOL: return _element.get_bool().value_unsafe();
    case simdjson::dom::element_type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

namespace {

// Parsers whose documents are gone, kept for the next parse (any thread). Never destroyed, so a
// document that outlives the program's statics can still hand its parser back.
struct ParserPool {
    static constexpr std::size_t Kept = 4;
    std::mutex Lock;
    std::vector<simdjson::dom::parser*> Free;
};

ParserPool& Pool()
{
    static ParserPool* pool = new ParserPool();
    return *pool;
}

} // namespace

namespace JsonReading {

simdjson::dom::parser* TakePooledParser()
{
    ParserPool& pool = Pool();
    {
        std::lock_guard<std::mutex> guard(pool.Lock);
        if (!pool.Free.empty()) {
            simdjson::dom::parser* parser = pool.Free.back();
            pool.Free.pop_back();
            return parser;
        }
    }
    return new simdjson::dom::parser();
}

void ReturnPooledParser(simdjson::dom::parser* parser) noexcept
{
    if (!parser) return;
    ParserPool& pool = Pool();
    {
        std::lock_guard<std::mutex> guard(pool.Lock);
        if (pool.Free.size() < ParserPool::Kept) {
            try {
                pool.Free.push_back(parser);
                return;
            } catch (...) { // catch-all: out of memory for the pool's list; the parser is freed below
            }
        }
    }
    delete parser;
}

} // namespace JsonReading

void JsonDocument::ParserReturn::operator()(simdjson::dom::parser* parser) const noexcept
{
    JsonReading::ReturnPooledParser(parser);
}

JsonResult<JsonDocument> JsonDocument::ParseText(const char* text, std::size_t size, bool padded)
{
    try {
        JsonDocument document;
        document._parser.reset(JsonReading::TakePooledParser());
        const auto error = document._parser->parse(text, size, !padded).get(document._root);
        if (error != simdjson::SUCCESS) {
            return JsonError{{}, std::string("malformed JSON: ") + simdjson::error_message(error)};
        }
        return document;
    } catch (const std::exception& e) {
        return JsonError{{}, std::string("cannot parse the JSON text: ") + e.what()};
    }
}

JsonResult<JsonDocument> JsonDocument::Parse(std::string_view text)
{
    return ParseText(text.data(), text.size(), false);
}

JsonResult<JsonDocument> JsonDocument::Parse(const std::string& text)
{
    return ParseText(text.data(), text.size(), text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING);
}

namespace {

// Whether any of the eight bytes of `word` is a quote, a backslash or a control character.
constexpr bool NeedsEscape(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const auto hasZero = [](std::uint64_t x) { return ((x - ones) & ~x & highs) != 0; };
    const bool control = ((word - ones * 0x20) & ~word & highs) != 0;
    return control || hasZero(word ^ (ones * '"')) || hasZero(word ^ (ones * '\\'));
}

// One look-up per byte rather than three comparisons: most texts written are short keys.
constexpr std::array<bool, 256> EscapedBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = c == '"' || c == '\\' || c < 0x20;
    return table;
}();

constexpr bool NeedsEscape(unsigned char c)
{
    return EscapedBytes[c];
}

std::uint64_t WordAt(std::string_view text, std::size_t at)
{
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// How many bytes from the start of `text` go out as they are. Texts rarely hold anything to
// escape, so they are scanned a word at a time, the last word overlapping the one before.
std::size_t PlainPrefix(std::string_view text)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    if (size < 8) {
        // Most are keys of a few bytes: gathered into one word (overlapping where they must,
        // the rest plain letters), so the common case takes no branch per byte.
        if (size == 0) return 0;
        const char* const p = text.data();
        std::uint64_t word = 0x6161616161616161u;
        if (size >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, p, sizeof low);
            std::memcpy(&high, p + size - 4, sizeof high);
            word = low | static_cast<std::uint64_t>(high) << 32;
        } else {
            word = (word & ~std::uint64_t{0xFFFFFF}) | static_cast<unsigned char>(p[0]) |
                   static_cast<std::uint64_t>(static_cast<unsigned char>(p[size / 2])) << 8 |
                   static_cast<std::uint64_t>(static_cast<unsigned char>(p[size - 1])) << 16;
        }
        if (!NeedsEscape(word)) return size;
    } else {
        for (; i + 8 <= size; i += 8) {
            if (NeedsEscape(WordAt(text, i))) break;
        }
        if (i + 8 > size && (i == size || !NeedsEscape(WordAt(text, size - 8)))) return size;
    }
    for (; i < size; ++i) {
        if (NeedsEscape(static_cast<unsigned char>(text[i]))) return i;
    }
    return size;
}

// Appends minified JSON to a text buffer through a pointer: the buffer has room ahead of the
// pieces, so a piece costs no append call per byte.
class MinifiedWriter {
public:
    explicit MinifiedWriter(TextBuffer& out) : _out(out) {}
    MinifiedWriter(const MinifiedWriter&) = delete;
    MinifiedWriter& operator=(const MinifiedWriter&) = delete;

    // Room for `count` bytes at the end of what is written; Advance says how many were used.
    char* Room(std::size_t count) { return _out.Room(count); }
    void Advance(std::size_t count) { _out.Advance(count); }
    void Put(char c)
    {
        *Room(1) = c;
        Advance(1);
    }

    void PutQuoted(std::string_view text)
    {
        const std::size_t plain = PlainPrefix(text);
        // Escaped, a byte takes at most six.
        char* const start = Room(plain == text.size() ? text.size() + 2 : plain + 6 * (text.size() - plain) + 2);
        char* p = start;
        *p++ = '"';
        std::memcpy(p, text.data(), plain);
        p += plain;
        for (std::size_t i = plain; i < text.size(); ++i) {
            static constexpr char hex[] = "0123456789abcdef";
            const auto c = static_cast<unsigned char>(text[i]);
            if (!NeedsEscape(c)) {
                *p++ = static_cast<char>(c);
            } else if (c == '"' || c == '\\') {
                *p++ = '\\';
                *p++ = static_cast<char>(c);
            } else {
                std::memcpy(p, "\\u00", 4);
                p[4] = hex[c >> 4];
                p[5] = hex[c & 0xF];
                p += 6;
            }
        }
        *p++ = '"';
        Advance(static_cast<std::size_t>(p - start));
    }

    // A double with at most three decimals (prices, scales) written without the search for the
    // shortest form: the quotient of a whole number below 2^53 by a power of ten is rounded once,
    // as the reading of the decimal text that it stands for is, so the text reads back as the
    // same double. False for any other double (and for zeros, whose sign this would lose).
    bool PutFewDecimals(double value)
    {
        if (!(std::fabs(value) < 1e12) || value == 0) return false;
        static constexpr double scales[] = {1, 10, 100, 1000};
        for (std::size_t decimals = 0; decimals < std::size(scales); ++decimals) {
            const double whole = std::nearbyint(value * scales[decimals]);
            if (whole / scales[decimals] != value) continue;
            const auto units = static_cast<std::uint64_t>(std::fabs(whole));
            const auto scale = static_cast<std::uint64_t>(scales[decimals]);
            char* const start = Room(32);
            char* p = start;
            if (value < 0) *p++ = '-';
            p = std::to_chars(p, start + 24, units / scale).ptr;
            *p++ = '.';
            if (decimals == 0) {
                *p++ = '0';
            } else {
                std::uint64_t fraction = units % scale;
                for (std::size_t i = decimals; i-- > 0;) {
                    p[i] = static_cast<char>('0' + fraction % 10);
                    fraction /= 10;
                }
                p += decimals;
            }
            Advance(static_cast<std::size_t>(p - start));
            return true;
        }
        return false;
    }

    template <typename Number>
    void PutNumber(Number value)
    {
        if constexpr (std::is_floating_point_v<Number>) {
            if (PutFewDecimals(value)) return;
        } else if (value >= 0 && value < 10) {
            // Counters are mostly single digits, zeros above all.
            Put(static_cast<char>('0' + value));
            return;
        }
        // The longest shortest form of a double ("-2.2250738585072014e-308") and ".0" fit.
        constexpr std::size_t longest = 32;
        char* const start = Room(longest);
        const auto [end, error] = std::to_chars(start, start + longest - 2, value);
        (void)error;
        char* p = end;
        if constexpr (std::is_floating_point_v<Number>) {
            // The shortest form that reads back as the same double; a whole one keeps a fraction
            // so that it reads back as a double, not as an integer.
            if (std::string_view(start, static_cast<std::size_t>(end - start)).find_first_of(".e") ==
                std::string_view::npos) {
                *p++ = '.';
                *p++ = '0';
            }
        }
        Advance(static_cast<std::size_t>(p - start));
    }

    void PutLiteral(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        Advance(text.size());
    }

    // `element` as minified JSON that simdjson reads back as the same value, kind for kind.
    // Flattened: simdjson's accessors and iterators cost more called than inlined (see GetInt64);
    // only arrays and objects are written by a call of their own, the values in them inline.
    [[gnu::flatten]] void PutElement(simdjson::dom::element element)
    {
        switch (element.type()) {
        case simdjson::dom::element_type::ARRAY: {
            Put('[');
            bool first = true;
            // Held here: a range over the result's own member would outlive the result.
            const simdjson::dom::array items = element.get_array().value_unsafe();
            for (const auto item : items) {
                if (!first) Put(',');
                first = false;
                PutValue(item);
            }
            Put(']');
            return;
        }
        case simdjson::dom::element_type::OBJECT: {
            Put('{');
            bool first = true;
            const simdjson::dom::object members = element.get_object().value_unsafe();
            for (const auto member : members) {
                if (!first) Put(',');
                first = false;
                PutQuoted(member.key);
                Put(':');
                PutValue(member.value);
            }
            Put('}');
            return;
        }
        default: PutScalar(element); return;
        }
    }

private:
    void PutValue(simdjson::dom::element element)
    {
        const auto type = element.type();
        if (type == simdjson::dom::element_type::ARRAY || type == simdjson::dom::element_type::OBJECT) {
            PutElement(element);
        } else {
            PutScalar(element);
        }
    }

    [[gnu::always_inline]] void PutScalar(simdjson::dom::element element)
    {
        switch (element.type()) {
        case simdjson::dom::element_type::INT64: PutNumber(element.get_int64().value_unsafe()); return;
        case simdjson::dom::element_type::UINT64: PutNumber(element.get_uint64().value_unsafe()); return;
        case simdjson::dom::element_type::DOUBLE: PutNumber(element.get_double().value_unsafe()); return;
        case simdjson::dom::element_type::STRING: PutQuoted(element.get_string().value_unsafe()); return;
        case simdjson::dom::element_type::BOOL: PutLiteral(element.get_bool().value_unsafe() ? "true" : "false"); return;
        case simdjson::dom::element_type::NULL_VALUE: PutLiteral("null"); return;
        case simdjson::dom::element_type::ARRAY:
        case simdjson::dom::element_type::OBJECT: return;
        }
    }

    TextBuffer& _out;
};

} // namespace

namespace JsonReading {

bool Context::Fail(std::string problem)
{
    _problem = std::move(problem);
    _innermostFirst.clear();
    return false;
}

bool Context::AtMember(std::string_view name)
{
    std::string segment;
    segment.reserve(name.size() + 1);
    segment += '.';
    segment += name;
    _innermostFirst.push_back(std::move(segment));
    return false;
}

bool Context::AtIndex(std::size_t index)
{
    std::string segment = std::to_string(index);
    segment.insert(segment.begin(), '[');
    segment += ']';
    _innermostFirst.push_back(std::move(segment));
    return false;
}

bool Context::AtPath(std::string_view path)
{
    if (path.empty()) return false;
    std::string segment;
    segment.reserve(path.size() + 1);
    if (path.front() != '[') segment += '.';
    segment += path;
    _innermostFirst.push_back(std::move(segment));
    return false;
}

JsonError Context::TakeError()
{
    JsonError error;
    for (auto it = _innermostFirst.rbegin(); it != _innermostFirst.rend(); ++it) error.Path += *it;
    if (!error.Path.empty() && error.Path.front() == '.') error.Path.erase(0, 1);
    error.Problem = std::move(_problem);
    _innermostFirst.clear();
    return error;
}

void Context::BeLenient(int maxSkipped, const std::function<void(const JsonError&)>* onSkip)
{
    _skipsLeft = maxSkipped < 0 ? 0 : maxSkipped;
    _onSkip = onSkip;
}

bool Context::Skip()
{
    if (_skipsLeft <= 0) return false;
    --_skipsLeft;
    JsonError error;
    for (const Segment& segment : _where) {
        if (segment.Member.empty()) {
            error.Path += '[';
            error.Path += std::to_string(segment.Index);
            error.Path += ']';
        } else {
            if (!error.Path.empty()) error.Path += '.';
            error.Path += segment.Member;
        }
    }
    // Deeper places recover by themselves, so normally nothing was gathered on the way up.
    for (auto it = _innermostFirst.rbegin(); it != _innermostFirst.rend(); ++it) error.Path += *it;
    error.Problem = std::move(_problem);
    _problem.clear();
    _innermostFirst.clear();
    if (_onSkip && *_onSkip) (*_onSkip)(error);
    return true;
}

JsonValue Context::KeepAsText(const JsonNode& node)
{
    MinifiedWriter writer(_texts);
    writer.PutElement(node.Element());
    return JsonValue::FromText(_texts.Cut());
}

bool Fail(const JsonNode& node, std::string_view expected, Context& context)
{
    return context.Fail("expected " + std::string(expected) + ", got " + std::string(DescribeJsonKind(node.Kind())));
}

namespace {

// A whole number in the range of Int, from any JSON number that holds one exactly.
template <typename Int>
bool ReadWhole(const JsonNode& node, Int& out, std::string_view expected, Context& context)
{
    const auto element = node.Element();
    switch (element.type()) {
    case simdjson::dom::element_type::INT64: {
        const std::int64_t value = element.get_int64().value_unsafe();
        if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) break;
        out = static_cast<Int>(value);
        return true;
    }
    case simdjson::dom::element_type::UINT64: {
        const std::uint64_t value = element.get_uint64().value_unsafe();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) break;
        out = static_cast<Int>(value);
        return true;
    }
    case simdjson::dom::element_type::DOUBLE: {
        const double value = element.get_double().value_unsafe();
        // The bounds are exact powers of two, so the comparison is exact too.
        const double low = static_cast<double>(std::numeric_limits<Int>::min());
        const double high = -low;
        if (std::trunc(value) != value || value < low || value >= high) break;
        out = static_cast<Int>(value);
        return true;
    }
    default: return Fail(node, expected, context);
    }
    // A number, but no whole one in range.
    return context.Fail("expected " + std::string(expected) + ", got " + simdjson::minify(element));
}

} // namespace

bool ReadScalar(const JsonNode& node, int& out, Context& context)
{
    return ReadWhole(node, out, "a 32-bit integer", context);
}

bool ReadScalar(const JsonNode& node, std::int64_t& out, Context& context)
{
    return ReadWhole(node, out, "a 64-bit integer", context);
}

bool ReadScalar(const JsonNode& node, double& out, Context& context)
{
    double value = 0;
    if (!GetDouble(node.Element(), value)) return Fail(node, "a number", context);
    out = value;
    return true;
}

bool ReadScalar(const JsonNode& node, float& out, Context& context)
{
    double value = 0;
    if (!GetDouble(node.Element(), value)) return Fail(node, "a number", context);
    out = static_cast<float>(value);
    return true;
}

bool ReadScalar(const JsonNode& node, bool& out, Context& context)
{
    bool value = false;
    if (!GetBool(node.Element(), value)) return Fail(node, "a boolean", context);
    out = value;
    return true;
}

bool ReadScalar(const JsonNode& node, std::string& out, Context& context)
{
    const auto text = node.String();
    if (!text) return Fail(node, "a string", context);
    // Read into a fresh text mostly: appending skips assign's care for overlapping texts.
    out.clear();
    out.append(text->data(), text->size());
    return true;
}

bool ReadScalar(const JsonNode& node, SharedText& out, Context& context)
{
    const auto text = node.String();
    if (!text) return Fail(node, "a string", context);
    out = context.Keep(*text);
    return true;
}

bool ReadScalar(const JsonNode& node, Decimal& out, Context& context)
{
    const auto element = node.Element();
    std::optional<Decimal> value;
    switch (element.type()) {
    case simdjson::dom::element_type::INT64: value = Decimal(element.get_int64().value_unsafe()); break;
    case simdjson::dom::element_type::UINT64: value = Decimal::Parse(simdjson::minify(element)); break;
    case simdjson::dom::element_type::DOUBLE: value = Decimal::FromDouble(element.get_double().value_unsafe()); break;
    case simdjson::dom::element_type::STRING: {
        value = Decimal::Parse(element.get_string().value_unsafe());
        if (!value) return context.Fail("expected a decimal number, got the text " + simdjson::minify(element));
        break;
    }
    default: return Fail(node, "a decimal number", context);
    }
    if (!value) return context.Fail("the number " + simdjson::minify(element) + " does not fit a decimal");
    out = *value;
    return true;
}

bool ReadScalar(const JsonNode& node, DateTime& out, Context& context)
{
    const auto text = node.String();
    if (!text) return Fail(node, "an ISO 8601 date-time text", context);
    const auto value = DateTime::Parse(*text);
    if (!value) return context.Fail("expected an ISO 8601 date-time, got \"" + std::string(*text) + "\"");
    out = *value;
    return true;
}

bool ReadScalar(const JsonNode& node, JsonValue& out, Context& context)
{
    out = context.KeepAsText(node);
    return true;
}

} // namespace JsonReading
} // namespace Lobby::Model::Generated
