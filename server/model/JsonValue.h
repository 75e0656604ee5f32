#pragma once
// The free-form JSON that records hold as parsed ("extra", "data", "sourceData" ...), and the
// member tables through which each record names the JSON member behind each of its fields.

#include <array>
#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "server/model/SharedText.h"

namespace Lobby::Model::Generated {

namespace JsonReading {
class Context;
}

// A JSON tree as nlohmann builds it. Objects keep the server's member order.
using JsonTree = nlohmann::ordered_json;

// Any JSON value, owned by the record that holds it, used like a JsonTree. A value read from a
// reply is kept as its text (a slice of the read's one text buffer, shared by the values,
// their copies and the read's other texts) and its tree is built on the first access: most free-form members of a reply
// are never looked at, and building them all up front was most of the cost of reading one.
// Reading through a const value may build the tree; two threads may do that at once. A
// non-const access turns the value into a plain tree of its own.
class JsonValue {
public:
    using value_t = JsonTree::value_t;
    using error_handler_t = JsonTree::error_handler_t;
    using initializer_list_t = JsonTree::initializer_list_t;
    using size_type = JsonTree::size_type;
    using array_t = JsonTree::array_t;
    using object_t = JsonTree::object_t;

    JsonValue() noexcept = default;
    JsonValue(JsonTree tree) noexcept : _tree(std::move(tree)) {}
    // Numbers, booleans, null and texts; other values go through a JsonTree (or an initializer
    // list), which keeps the conversions from searching through every compound type.
    template <class T>
        requires(std::is_arithmetic_v<std::remove_cvref_t<T>> || std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t> ||
                 std::is_same_v<std::remove_cvref_t<T>, std::string> || std::is_convertible_v<T, const char*> ||
                 std::is_same_v<std::remove_cvref_t<T>, std::string_view>)
    JsonValue(T&& value) : _tree(std::forward<T>(value))
    {
    }
    JsonValue(initializer_list_t init) : _tree(init) {}
    JsonValue(const JsonValue& other) : _tree(other._tree), _text(other._text) {}
    JsonValue(JsonValue&& other) noexcept
        : _tree(std::move(other._tree)), _text(std::move(other._text)),
          _built(other._built.load(std::memory_order_acquire))
    {
        // A value being moved from is no one else's to read meanwhile, so no atomic exchange
        // (which costs more than the rest of the move).
        other._built.store(nullptr, std::memory_order_relaxed);
    }
    JsonValue& operator=(JsonValue other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~JsonValue() { delete _built.load(std::memory_order_acquire); }

    // The value as JSON text, minified or as a reply wrote it (the readers' forms; the text must
    // hold one well-formed value).
    static JsonValue FromText(SharedText text);
    // This value made the JSON text `text`, as FromText makes one.
    void AssignText(SharedText text);

    static JsonValue array(initializer_list_t init = {}) { return JsonTree::array(init); }
    static JsonValue object(initializer_list_t init = {}) { return JsonTree::object(init); }
    template <class... Args>
    static JsonValue parse(Args&&... args)
    {
        return JsonTree::parse(std::forward<Args>(args)...);
    }

    // The tree, built on first use when the value is still text.
    const JsonTree& Tree() const { return !_text.empty() ? BuiltTree() : _tree; }
    JsonTree& Tree()
    {
        if (!_text.empty()) Unshare();
        return _tree;
    }
    operator const JsonTree&() const { return Tree(); }
    // True while the tree is not made yet (nor asked for through a non-const access).
    bool IsText() const noexcept { return !_text.empty() && !_built.load(std::memory_order_acquire); }

    value_t type() const { return Tree().type(); }
    const char* type_name() const { return Tree().type_name(); }
    bool is_null() const { return Tree().is_null(); }
    bool is_boolean() const { return Tree().is_boolean(); }
    bool is_number() const { return Tree().is_number(); }
    bool is_number_integer() const { return Tree().is_number_integer(); }
    bool is_number_unsigned() const { return Tree().is_number_unsigned(); }
    bool is_number_float() const { return Tree().is_number_float(); }
    bool is_string() const { return Tree().is_string(); }
    bool is_array() const { return Tree().is_array(); }
    bool is_object() const { return Tree().is_object(); }
    bool is_structured() const { return Tree().is_structured(); }
    bool is_primitive() const { return Tree().is_primitive(); }
    bool is_discarded() const { return Tree().is_discarded(); }
    size_type size() const { return Tree().size(); }
    bool empty() const { return Tree().empty(); }

    template <class Key>
    bool contains(Key&& key) const
    {
        return Tree().contains(std::forward<Key>(key));
    }
    template <class Key>
    size_type count(Key&& key) const
    {
        return Tree().count(std::forward<Key>(key));
    }
    template <class Key>
    auto find(Key&& key) const
    {
        return Tree().find(std::forward<Key>(key));
    }
    template <class Key>
    auto find(Key&& key)
    {
        return Tree().find(std::forward<Key>(key));
    }
    template <class Key>
    const JsonTree& at(Key&& key) const
    {
        return Tree().at(std::forward<Key>(key));
    }
    template <class Key>
    JsonTree& at(Key&& key)
    {
        return Tree().at(std::forward<Key>(key));
    }
    template <class Key>
    const JsonTree& operator[](Key&& key) const
    {
        return Tree()[std::forward<Key>(key)];
    }
    template <class Key>
    JsonTree& operator[](Key&& key)
    {
        return Tree()[std::forward<Key>(key)];
    }
    template <class T>
    T get() const
    {
        return Tree().template get<T>();
    }
    template <class Key, class Default>
    auto value(Key&& key, Default&& fallback) const
    {
        return Tree().value(std::forward<Key>(key), std::forward<Default>(fallback));
    }
    auto begin() const { return Tree().begin(); }
    auto end() const { return Tree().end(); }
    auto begin() { return Tree().begin(); }
    auto end() { return Tree().end(); }
    auto items() const { return Tree().items(); }
    template <class T>
    void push_back(T&& value)
    {
        Tree().push_back(JsonTree(std::forward<T>(value)));
    }
    std::string dump(int indent = -1, char indentChar = ' ', bool ensureAscii = false,
                     error_handler_t errorHandler = error_handler_t::strict) const
    {
        return Tree().dump(indent, indentChar, ensureAscii, errorHandler);
    }

    friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.Tree() == b.Tree(); }
    friend std::ostream& operator<<(std::ostream& out, const JsonValue& value);
    friend void to_json(JsonTree& tree, const JsonValue& value) { tree = value.Tree(); }

private:
    const JsonTree& BuiltTree() const;
    void Unshare();
    void Swap(JsonValue& other) noexcept;

    // The value when it is no text.
    JsonTree _tree;
    // The text the value was read as, when it was (no JSON text is empty).
    SharedText _text;
    // The tree of the text, owned, once a const access built it.
    mutable std::atomic<JsonTree*> _built{nullptr};
};

// A text goes into a JSON tree as a string (not as the array of characters it also reads as).
inline void to_json(JsonTree& tree, const SharedText& text)
{
    tree = std::string(text.View());
}
inline void to_json(nlohmann::json& tree, const SharedText& text)
{
    tree = std::string(text.View());
}

// One entry of a record's member table: the JSON member name and the field it fills. A
// required member that is absent (or null) fails the read; any other keeps the field's default.
template <typename Record, typename Member>
struct JsonField {
    std::string_view Name;
    Member Record::*Pointer;
    bool Required = false;
};

template <typename Record, typename Member>
constexpr JsonField<Record, Member> JsonMember(std::string_view name, Member Record::*pointer)
{
    return {name, pointer};
}

template <typename Record, typename Member>
constexpr JsonField<Record, Member> JsonRequired(std::string_view name, Member Record::*pointer)
{
    return {name, pointer, true};
}

// A record readable from JSON declares `static constexpr auto JsonFields()` returning a
// tuple of JsonField entries, in the order of its members. It may also declare a public
// `void AfterRead()` (or `void AfterRead(JsonReading::Context&)`, to keep rewritten texts in the
// read's text buffer), which the reader calls once, right after the record is filled, and a
// public `std::optional<JsonError> CheckRead() const` (JsonReader.h), which may then refuse the
// values read, naming the member at fault relative to the record.
template <typename T>
concept JsonRecord = requires { T::JsonFields(); };

template <JsonRecord T>
constexpr std::size_t JsonFieldCount()
{
    return std::tuple_size_v<decltype(T::JsonFields())>;
}

// The JSON names of a record's members, in table order (for checks against the schema).
template <JsonRecord T>
constexpr auto JsonFieldNames()
{
    return std::apply(
        [](const auto&... field) {
            return std::array<std::string_view, sizeof...(field)>{field.Name...};
        },
        T::JsonFields());
}

} // namespace Lobby::Model::Generated
