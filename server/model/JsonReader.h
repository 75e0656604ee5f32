#pragma once
// Reads server replies and socket events into records. simdjson parses the text; each record's
// member table (JsonValue.h) says which JSON member fills which field. Failures are results:
// malformed text and wrong-typed members give a JsonError naming the member, nothing throws
// out of here. Unknown members are ignored, and null reads like a missing member.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "engine/core/Assert.h"
#include "server/model/Enums.h"
#include "server/model/JsonValue.h"
#include "server/model/Scalars.h"

namespace Lobby::Model::Generated {

struct JsonError {
    // Where the problem is, from the value read ("timers[0].id"); empty for the value itself
    // or for text that is not JSON at all.
    std::string Path;
    // What is wrong ("expected a 32-bit integer, got a string").
    std::string Problem;

    // Path and problem in one line.
    std::string Message() const { return Path.empty() ? Problem : Path + ": " + Problem; }
};

// Either a value or the error that prevented it.
template <typename T>
class [[nodiscard]] JsonResult {
public:
    JsonResult(T value) : _value(std::move(value)) {}
    JsonResult(JsonError error) : _error(std::move(error)) {}

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Only on success.
    T& Value() & { return Checked(); }
    const T& Value() const& { return Checked(); }
    T&& Value() && { return std::move(Checked()); }
    T* operator->() { return &Checked(); }
    const T* operator->() const { return &Checked(); }
    T& operator*() & { return Checked(); }
    const T& operator*() const& { return Checked(); }

    // Only on failure.
    const JsonError& Error() const { return _error; }

private:
    T& Checked()
    {
        CheckOk();
        return *_value;
    }
    const T& Checked() const
    {
        CheckOk();
        return *_value;
    }
    void CheckOk() const { WNX_ASSERT(_value.has_value(), "the value of a failed read: " + _error.Message()); }

    std::optional<T> _value;
    JsonError _error;
};

enum class JsonKind { Null, Boolean, Integer, Number, String, Array, Object };

// Name of a kind as the error texts write it ("an integer", "an object").
std::string_view DescribeJsonKind(JsonKind kind);

// A value inside a parsed document; valid while its JsonDocument lives.
class JsonNode {
public:
    explicit JsonNode(simdjson::dom::element element) : _element(element) {}

    JsonKind Kind() const;
    bool IsNull() const { return _element.is_null(); }
    bool IsObject() const { return _element.is_object(); }
    bool IsArray() const { return _element.is_array(); }

    // The member `name` of an object; none when this is no object or has no such member.
    std::optional<JsonNode> Member(std::string_view name) const;
    // The first member of an object with its name; none when this is no object or empty.
    std::optional<std::pair<std::string_view, JsonNode>> FirstMember() const;
    // The text of a string; none for any other kind.
    std::optional<std::string_view> String() const;
    // Elements of an array, members of an object, 0 for anything else.
    std::size_t Size() const;
    // The elements of an array in order; empty for anything else.
    std::vector<JsonNode> Elements() const;

    // An owned copy of this value, as a tree.
    JsonValue ToJsonValue() const;
    JsonTree ToJsonTree() const;

    simdjson::dom::element Element() const { return _element; }

private:
    simdjson::dom::element _element;
};

// A parsed JSON text. Nodes taken from it stay valid while it lives (also after a move).
class JsonDocument {
public:
    // Malformed text, including an empty one or invalid UTF-8, gives an error.
    static JsonResult<JsonDocument> Parse(std::string_view text);
    // The same, parsed where it lies when the text's buffer has room for the parser's padding
    // (a reply as the HTTP client leaves it), else from a padded copy. Nodes never refer to the
    // text, so it may change or go once this returns.
    static JsonResult<JsonDocument> Parse(const std::string& text);
    static JsonResult<JsonDocument> Parse(const char* text) { return Parse(std::string_view(text)); }

    JsonNode Root() const { return JsonNode(_root); }

private:
    JsonDocument() = default;
    // `padded`: SIMDJSON_PADDING readable bytes follow the text, so it needs no copy.
    static JsonResult<JsonDocument> ParseText(const char* text, std::size_t size, bool padded);

    // Hands the parser back for the next document: its buffers then need not be made anew.
    struct ParserReturn {
        void operator()(simdjson::dom::parser* parser) const noexcept;
    };

    std::unique_ptr<simdjson::dom::parser, ParserReturn> _parser;
    simdjson::dom::element _root;
};

namespace JsonReading {

// simdjson's typed accessors compiled into the caller. Called out of line, each hands its result
// back through the stack in two halves of different sizes, which the load that follows must wait
// for: most of the cost of reading a small integer.
[[gnu::flatten]] inline bool GetInt64(simdjson::dom::element element, std::int64_t& out) noexcept
{
    return element.get_int64().get(out) == simdjson::SUCCESS;
}
[[gnu::flatten]] inline bool GetDouble(simdjson::dom::element element, double& out) noexcept
{
    return element.get_double().get(out) == simdjson::SUCCESS;
}
[[gnu::flatten]] inline bool GetBool(simdjson::dom::element element, bool& out) noexcept
{
    return element.get_bool().get(out) == simdjson::SUCCESS;
}
[[gnu::flatten]] inline bool GetString(simdjson::dom::element element, std::string_view& out) noexcept
{
    return element.get_string().get(out) == simdjson::SUCCESS;
}
[[gnu::flatten]] inline bool GetObject(simdjson::dom::element element, simdjson::dom::object& out) noexcept
{
    return element.get_object().get(out) == simdjson::SUCCESS;
}
[[gnu::flatten]] inline bool GetArray(simdjson::dom::element element, simdjson::dom::array& out) noexcept
{
    return element.get_array().get(out) == simdjson::SUCCESS;
}

// A parser from the pool that documents share, and back to it: for readers that run simdjson's
// stages themselves.
simdjson::dom::parser* TakePooledParser();
void ReturnPooledParser(simdjson::dom::parser* parser) noexcept;

// Collects the problem and, while the readers unwind, the path to it.
class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool Fail(std::string problem);
    // Prepend a member name or an index to the path; both return false to keep failing.
    bool AtMember(std::string_view name);
    bool AtIndex(std::size_t index);
    // Prepend a path relative to the value being read ("blocks", "platforms[2]", "[0].at").
    bool AtPath(std::string_view path);
    JsonError TakeError();

    // Lenient reading: a member or element that cannot be read is left as it was (as if it were
    // null, so a list drops it) and handed to `onSkip` with its path, at most `maxSkipped`
    // times; the next one fails the read. `onSkip` must outlive the reading.
    void BeLenient(int maxSkipped, const std::function<void(const JsonError&)>* onSkip);
    bool Lenient() const { return _skipsLeft >= 0; }
    // Where a lenient reader is; only called while Lenient().
    void Enter(std::string_view member) { _where.push_back({member, 0}); }
    void Enter(std::size_t index) { _where.push_back({{}, index}); }
    void Leave() { _where.pop_back(); }
    // Reports the failure at the current place as skipped and clears it; false (the failure
    // stands) when not lenient or no skip is left.
    bool Skip();

    // `node` as a value that keeps its minified text in this read's one text buffer, which the
    // values read share with their copies; the buffer outlives the parsed document.
    JsonValue KeepAsText(const JsonNode& node);
    // `text` kept in the same buffer.
    SharedText Keep(std::string_view text) { return _texts.Keep(text); }
    // The buffer itself, for texts written piece by piece.
    TextBuffer& Texts() { return _texts; }

private:
    struct Segment {
        std::string_view Member; // empty for an index
        std::size_t Index = 0;
    };

    std::string _problem;
    std::vector<std::string> _innermostFirst;
    int _skipsLeft = -1;
    const std::function<void(const JsonError&)>* _onSkip = nullptr;
    std::vector<Segment> _where;
    TextBuffer _texts;
};

bool Fail(const JsonNode& node, std::string_view expected, Context& context);

// Readers of the scalars. Each accepts exactly its JSON kind, with these allowances:
// integers accept numbers with a zero fraction, decimals accept numbers and number texts
// (servers write decimals either way), date-times accept ISO 8601 texts.
bool ReadScalar(const JsonNode& node, int& out, Context& context);
bool ReadScalar(const JsonNode& node, std::int64_t& out, Context& context);
bool ReadScalar(const JsonNode& node, double& out, Context& context);
bool ReadScalar(const JsonNode& node, float& out, Context& context);
bool ReadScalar(const JsonNode& node, bool& out, Context& context);
bool ReadScalar(const JsonNode& node, std::string& out, Context& context);
bool ReadScalar(const JsonNode& node, SharedText& out, Context& context);
bool ReadScalar(const JsonNode& node, Decimal& out, Context& context);
bool ReadScalar(const JsonNode& node, DateTime& out, Context& context);
bool ReadScalar(const JsonNode& node, JsonValue& out, Context& context);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
// clang-format 14 breaks a requires-expression's braces apart, and the braces of the structs
// before one.
// clang-format off
template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// A value kind the reader does not know (a vector of maths, say) is read by a specialisation
// `template <> struct JsonCodec<T> { static bool Read(const JsonNode&, T&, Context&); }`,
// declared before the first read of T.
template <typename T>
struct JsonCodec;
template <typename T>
concept HasJsonCodec = requires(const JsonNode& node, T& out, Context& context) {
    { JsonCodec<T>::Read(node, out, context) } -> std::same_as<bool>;
};
// clang-format on

template <typename T>
bool Read(const JsonNode& node, T& out, Context& context);

template <typename Record, typename Field>
bool ReadField(const JsonNode& value, Record& record, const Field& field, Context& context)
{
    if (!context.Lenient()) return Read(value, record.*(field.Pointer), context) || context.AtMember(field.Name);
    context.Enter(field.Name);
    const bool ok = Read(value, record.*(field.Pointer), context) || context.Skip();
    context.Leave();
    return ok || context.AtMember(field.Name);
}

// A record's member table as two arrays: the JSON names, and one reader per entry, so a member
// is found by index rather than by trying every entry in turn.
template <JsonRecord T>
struct RecordTable {
    static constexpr auto Fields = T::JsonFields();
    static constexpr std::size_t Count = std::tuple_size_v<decltype(Fields)>;
    using Reader = bool (*)(const JsonNode&, T&, Context&);

    template <std::size_t I>
    static bool ReadAt(const JsonNode& value, T& out, Context& context)
    {
        constexpr auto field = std::get<I>(Fields);
        using Member = std::remove_cvref_t<decltype(out.*(field.Pointer))>;
        // Most members are small integers (every balance counter), texts or flags: read here, in
        // the one call a member costs; anything else (null, other kinds, errors) goes the common
        // way, which gives the same value for these.
        if constexpr (std::is_same_v<Member, int> || std::is_same_v<Member, std::optional<int>>) {
            std::int64_t number = 0;
            if (GetInt64(value.Element(), number) &&
                number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
                out.*(field.Pointer) = static_cast<int>(number);
                return true;
            }
        } else if constexpr (std::is_same_v<Member, std::string> || std::is_same_v<Member, std::optional<std::string>>) {
            std::string_view text;
            if (GetString(value.Element(), text)) {
                auto& member = out.*(field.Pointer);
                if constexpr (IsOptional<Member>::value) {
                    if (member) {
                        member->assign(text.data(), text.size());
                    } else {
                        member.emplace(text.data(), text.size());
                    }
                } else {
                    member.assign(text.data(), text.size());
                }
                return true;
            }
        } else if constexpr (std::is_same_v<Member, SharedText> || std::is_same_v<Member, std::optional<SharedText>>) {
            std::string_view text;
            if (GetString(value.Element(), text)) {
                out.*(field.Pointer) = context.Keep(text);
                return true;
            }
        } else if constexpr (std::is_same_v<Member, bool> || std::is_same_v<Member, std::optional<bool>>) {
            bool flag = false;
            if (GetBool(value.Element(), flag)) {
                out.*(field.Pointer) = flag;
                return true;
            }
        }
        return ReadField(value, out, field, context);
    }
    template <std::size_t... I>
    static constexpr std::array<std::string_view, Count> MakeNames(std::index_sequence<I...>)
    {
        return {std::get<I>(Fields).Name...};
    }
    template <std::size_t... I>
    static constexpr std::array<Reader, Count> MakeReaders(std::index_sequence<I...>)
    {
        return {&ReadAt<I>...};
    }
    static constexpr std::array<std::string_view, Count> Names = MakeNames(std::make_index_sequence<Count>{});
    template <std::size_t... I>
    static constexpr std::array<bool, Count> MakeRequired(std::index_sequence<I...>)
    {
        return {std::get<I>(Fields).Required...};
    }
    static constexpr std::array<bool, Count> Required = MakeRequired(std::make_index_sequence<Count>{});
    static constexpr bool AnyRequired = [] {
        for (bool required : Required) {
            if (required) return true;
        }
        return false;
    }();
    static constexpr std::array<Reader, Count> Readers = MakeReaders(std::make_index_sequence<Count>{});

    // The plain integer members, null for every other entry: most members of the largest replies
    // (the balance counters) are read through these without a call.
    template <std::size_t I>
    static constexpr int T::*IntPointer()
    {
        constexpr auto field = std::get<I>(Fields);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(std::declval<T&>().*(field.Pointer))>, int>) {
            return static_cast<int T::*>(field.Pointer);
        } else {
            return nullptr;
        }
    }
    template <std::size_t... I>
    static constexpr std::array<int T::*, Count> MakeIntPointers(std::index_sequence<I...>)
    {
        return {IntPointer<I>()...};
    }
    static constexpr std::array<int T::*, Count> IntPointers = MakeIntPointers(std::make_index_sequence<Count>{});

    // Member names are short: compared in words, overlapping ones for the bytes left over, in
    // one branch per length class rather than one per word or byte (or a call into the C library).
    static bool Same(std::string_view a, std::string_view b)
    {
        const std::size_t size = a.size();
        if (size != b.size()) return false;
        const char* const x = a.data();
        const char* const y = b.data();
        const auto differ = [x, y]<typename Word>(std::size_t at, Word) {
            Word p, q;
            std::memcpy(&p, x + at, sizeof p);
            std::memcpy(&q, y + at, sizeof q);
            return p ^ q;
        };
        if (size < 4) {
            for (std::size_t i = 0; i < size; ++i) {
                if (x[i] != y[i]) return false;
            }
            return true;
        }
        if (size < 8) return (differ(0, std::uint32_t{}) | differ(size - 4, std::uint32_t{})) == 0;
        if (size <= 16) return (differ(0, std::uint64_t{}) | differ(size - 8, std::uint64_t{})) == 0;
        if (size <= 32) {
            return (differ(0, std::uint64_t{}) | differ(8, std::uint64_t{}) | differ(size - 16, std::uint64_t{}) |
                    differ(size - 8, std::uint64_t{})) == 0;
        }
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            if (differ(i, std::uint64_t{}) != 0) return false;
        }
        return differ(size - 8, std::uint64_t{}) == 0;
    }
    // The entry named `key`, trying `hint` first; Count when no entry names it.
    static std::size_t Find(std::string_view key, std::size_t hint)
    {
        if (hint < Count && Same(Names[hint], key)) return hint;
        for (std::size_t i = 0; i < Count; ++i) {
            if (Same(Names[i], key)) return i;
        }
        return Count;
    }
};

// Flattened where optimised for speed, so that the object's iteration and the integers' fast
// read stay in the loop. Not in the tests' build: at its lower optimisation, flattening makes
// every file that reads records compile many times slower.
#if defined(NDEBUG)
#define WNX_RECORD_READER_FLATTEN [[gnu::flatten]]
#else
#define WNX_RECORD_READER_FLATTEN
#endif
template <JsonRecord T>
WNX_RECORD_READER_FLATTEN bool ReadRecord(const JsonNode& node, T& out, Context& context)
{
    simdjson::dom::object object;
    if (!GetObject(node.Element(), object)) {
        return Fail(node, "an object", context);
    }
    using Table = RecordTable<T>;
    // Only records with required members (settings files, not replies) pay for the tally.
    [[maybe_unused]] std::array<bool, Table::AnyRequired ? Table::Count : 0> present{};
    // Replies mostly list members in one order, so the entry after the last match is tried first.
    std::size_t hint = 0;
    for (const auto member : object) {
        // The entry named like the member reads it; a member no entry names is skipped.
        const std::size_t index = Table::Find(member.key, hint);
        if (index == Table::Count) continue;
        hint = index + 1;
        if constexpr (Table::AnyRequired) {
            present[index] = !member.value.is_null();
        }
        if (int T::*const pointer = Table::IntPointers[index]) {
            // The same fast read as the entry's reader starts with; anything else goes there.
            std::int64_t number = 0;
            if (GetInt64(member.value, number) &&
                number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
                out.*pointer = static_cast<int>(number);
                continue;
            }
        }
        if (!Table::Readers[index](JsonNode(member.value), out, context)) return false;
    }
    if constexpr (Table::AnyRequired) {
        for (std::size_t i = 0; i < Table::Count; ++i) {
            if (Table::Required[i] && !present[i]) return context.Fail("missing") || context.AtMember(Table::Names[i]);
        }
    }
    if constexpr (requires { out.AfterRead(context); }) {
        out.AfterRead(context);
    } else if constexpr (requires { out.AfterRead(); }) {
        out.AfterRead();
    }
    // clang-format 14 breaks a requires-expression's braces apart.
    // clang-format off
    if constexpr (requires { { out.CheckRead() } -> std::same_as<std::optional<JsonError>>; }) {
        // clang-format on
        if (auto refused = out.CheckRead()) {
            return context.Fail(std::move(refused->Problem)) || context.AtPath(refused->Path);
        }
    }
    return true;
}

template <typename T>
bool Read(const JsonNode& node, T& out, Context& context)
{
    if (node.IsNull()) {
        // Null means no value: optional values become absent, everything else keeps its default.
        if constexpr (IsOptional<T>::value) out.reset();
        return true;
    }
    if constexpr (IsOptional<T>::value) {
        if (!out) {
            // Read where it will stay; a failed read leaves the member absent, as it was.
            if (Read(node, out.emplace(), context)) return true;
            out.reset();
            return false;
        }
        typename T::value_type value{};
        if (!Read(node, value, context)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (IsVector<T>::value) {
        simdjson::dom::array array;
        if (!GetArray(node.Element(), array)) {
            return Fail(node, "an array", context);
        }
        T list;
        list.reserve(array.size());
        std::size_t index = 0;
        for (const auto element : array) {
            const JsonNode item(element);
            // A null element stands for nothing; it is dropped rather than kept as a hole
            // that every reader of the list would have to step around.
            if (!item.IsNull()) {
                const bool lenient = context.Lenient();
                if (lenient) context.Enter(index);
                const bool ok = Read(item, list.emplace_back(), context);
                // A skipped element is dropped, like a null one.
                const bool kept = ok || (lenient && context.Skip());
                if (lenient) context.Leave();
                if (!kept) return context.AtIndex(index);
                if (!ok) list.pop_back();
            }
            ++index;
        }
        out = std::move(list);
        return true;
    } else if constexpr (IsStdArray<T>::value) {
        // A fixed count: one value per slot, a null one keeping its slot's default.
        simdjson::dom::array array;
        if (!GetArray(node.Element(), array)) {
            return Fail(node, "an array", context);
        }
        if (array.size() != std::tuple_size_v<T>) {
            return context.Fail("expected " + std::to_string(std::tuple_size_v<T>) + " elements, got " +
                                std::to_string(array.size()));
        }
        std::size_t index = 0;
        for (const auto element : array) {
            if (!Read(JsonNode(element), out[index], context)) return context.AtIndex(index);
            ++index;
        }
        return true;
    } else if constexpr (HasJsonCodec<T>) {
        return JsonCodec<T>::Read(node, out, context);
    } else if constexpr (JsonRecord<T>) {
        return ReadRecord(node, out, context);
    } else if constexpr (ModelEnum<T>) {
        const auto text = node.String();
        if (!text) return Fail(node, "a wire name of " + std::string(EnumInfo<T>::TypeName), context);
        const auto value = FromWireName<T>(*text);
        if (!value) {
            return context.Fail("\"" + std::string(*text) + "\" is no wire name of " +
                                std::string(EnumInfo<T>::TypeName));
        }
        out = *value;
        return true;
    } else if constexpr (std::is_same_v<T, int>) {
        // Most members are small integers: those are read here, the rest with their errors below.
        std::int64_t value = 0;
        if (GetInt64(node.Element(), value) && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(value);
            return true;
        }
        return ReadScalar(node, out, context);
    } else {
        return ReadScalar(node, out, context);
    }
}

} // namespace JsonReading

// Reads a value into T: a record, a list (std::vector), an optional value, an enumeration by
// its wire name or a scalar (int, std::int64_t, double, bool, std::string, Text, Decimal,
// DateTime, JsonValue). Null gives T's default. The texts read share one buffer.
template <typename T>
JsonResult<T> ReadJson(const JsonNode& node)
{
    try {
        T value{};
        JsonReading::Context context;
        if (!JsonReading::Read(node, value, context)) return context.TakeError();
        return value;
    } catch (const std::exception& e) {
        // Only allocation can throw here; a reply too large to hold is still a result.
        return JsonError{{}, std::string("cannot hold the value: ") + e.what()};
    }
}

// Reads a value into T the lenient way: a member or element that cannot be converted is read
// as null (it keeps its default, a list drops it), is reported to `onSkip` and the rest is read,
// in one pass. Only a value wrong as a whole, or with more than `maxSkipped` bad members, fails.
template <typename T>
JsonResult<T> ReadJsonLeniently(const JsonNode& node, int maxSkipped,
                                const std::function<void(const JsonError&)>& onSkip)
{
    JsonResult<T> strict = ReadJson<T>(node);
    if (strict || strict.Error().Path.empty() || maxSkipped <= 0) return strict;
    try {
        T value{};
        JsonReading::Context context;
        context.BeLenient(maxSkipped, &onSkip);
        if (!JsonReading::Read(node, value, context)) return context.TakeError();
        return value;
    } catch (const std::exception& e) {
        return JsonError{{}, std::string("cannot hold the value: ") + e.what()};
    }
}

// Reads the member `name` of an object into T, the way a reply's data member is read into
// the record of its operation: absent or null gives none; `object` must be an object.
template <typename T>
JsonResult<std::optional<T>> ReadJsonMember(const JsonNode& object, std::string_view name)
{
    if (!object.IsObject()) {
        return JsonError{{}, "expected an object, got " + std::string(DescribeJsonKind(object.Kind()))};
    }
    const auto member = object.Member(name);
    if (!member || member->IsNull()) return std::optional<T>();
    auto result = ReadJson<T>(*member);
    if (!result) {
        JsonError error = result.Error();
        error.Path = error.Path.empty() ? std::string(name)
                                        : std::string(name) + (error.Path.front() == '[' ? "" : ".") + error.Path;
        return error;
    }
    return std::optional<T>(std::move(result).Value());
}

// Parses `text` and reads its root into T.
template <typename T>
JsonResult<T> ParseJson(std::string_view text)
{
    auto document = JsonDocument::Parse(text);
    if (!document) return document.Error();
    return ReadJson<T>(document->Root());
}

} // namespace Lobby::Model::Generated
