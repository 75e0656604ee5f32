#pragma once
// Selection builders: a tree of selected fields with arguments, rendered as GraphQL text.

#include "server/model/GraphQlValue.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Model::Generated {

// Compact text (one line, for the socket) or one field per line (for HTTP requests).
enum class Formatting : std::uint8_t
{
    None = 0,
    Indented = 1,
};

struct GraphQlBuilderType;

// One field of a type: object fields name the builder of their type; complex scalars (JSON
// values, some dates and lists) are selected like scalars but left out by WithAllScalarFields.
// Like the tables that hold them, the names outlive every builder made from them, which
// refers to them rather than copying them.
struct FieldMetadata
{
    std::string_view Name;
    bool IsComplex = false;
    const GraphQlBuilderType* QueryBuilderType = nullptr;
};

// What distinguishes one builder class from another: its name, the operation keyword of the
// root builders (empty for every other builder; never written by the builder itself) and its
// field metadata table. A fresh builder of a class is made from this record alone.
struct GraphQlBuilderType
{
    std::string_view Name;
    std::string_view Prefix;
    std::span<const FieldMetadata> Fields;
};

// A field name or alias as a selection is handed it. A string literal is kept by reference (a
// constant expression makes it, so only text that lives as long as the program can); any
// other text is copied into the selection.
class GraphQlName
{
public:
    constexpr GraphQlName() = default;
    template <std::size_t N>
    consteval GraphQlName(const char (&literal)[N]) : _text(literal), _static(true)
    {
    }
    GraphQlName(std::string_view text) : _text(text) {}
    GraphQlName(const std::string& text) : _text(text) {}

    constexpr std::string_view Text() const { return _text; }
    constexpr bool IsStatic() const { return _static; }

private:
    friend class GraphQlQueryBuilder;
    struct FromTable {};
    constexpr GraphQlName(FromTable, std::string_view text) : _text(text), _static(true) {}

    std::string_view _text;
    bool _static = false;
};

// Base of every selection builder. Builders are handles: copies share one selection, so a
// sub-builder attached to a field may still be filled afterwards, and one sub-builder may
// serve several fields. A builder must not (directly or through others) select itself.
class GraphQlQueryBuilder
{
public:
    class GraphQlFieldCriteria;

    // The keys of the criteria in insertion order.
    class KeyRange
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;

            iterator() = default;
            std::string_view operator*() const;
            iterator& operator++()
            {
                ++_index;
                return *this;
            }
            iterator operator++(int)
            {
                auto copy = *this;
                ++_index;
                return copy;
            }
            friend bool operator==(const iterator& a, const iterator& b) { return a._index == b._index; }

        private:
            friend class KeyRange;
            iterator(const GraphQlQueryBuilder* owner, std::size_t index) : _owner(owner), _index(index) {}
            const GraphQlQueryBuilder* _owner = nullptr;
            std::size_t _index = 0;
        };

        iterator begin() const { return {_owner, 0}; }
        iterator end() const { return {_owner, static_cast<std::size_t>(_owner->CountCriteria())}; }

    private:
        friend class GraphQlQueryBuilder;
        explicit KeyRange(const GraphQlQueryBuilder* owner) : _owner(owner) {}
        const GraphQlQueryBuilder* _owner;
    };

    explicit GraphQlQueryBuilder(const GraphQlBuilderType& type);
    // Copying shares the selection; there is no separate move, so no builder is ever left
    // without one.
    GraphQlQueryBuilder(const GraphQlQueryBuilder&) = default;
    GraphQlQueryBuilder& operator=(const GraphQlQueryBuilder&) = default;

    const GraphQlBuilderType& Type() const { return *_type; }
    // The operation keyword of a root builder; empty for every other builder.
    std::string_view Prefix() const { return _type->Prefix; }
    std::span<const FieldMetadata> AllFields() const { return _type->Fields; }

    // The selection text at level 1: "{", the selected fields, "}".
    std::string Build(Formatting formatting, std::uint8_t indentationSize) const;
    std::string Build(Formatting formatting, int level, std::uint8_t indentationSize) const;
    // Renders into a caller's buffer, so a whole request is one string.
    void AppendTo(std::string& out, Formatting formatting, int level, std::uint8_t indentationSize) const;

    // The reply member of the first operation: its alias if it has one, else its field name.
    // Empty for a builder without criteria.
    std::string_view FirstCriteria() const;
    int CountCriteria() const;
    void Clear();
    KeyRange GetEnumerator() const { return KeyRange(this); }
    // The criterion stored under a key, or none.
    const GraphQlFieldCriteria* FindCriteria(std::string_view key) const;

    void IncludeScalarField(GraphQlName fieldName, GraphQlArguments args = {});
    // Stored under the alias when one is given, else under the field name; a key that is
    // already present keeps its position and takes the new criterion.
    void IncludeObjectField(GraphQlName fieldName, GraphQlQueryBuilder objectFieldQueryBuilder,
                            GraphQlArguments args = {}, GraphQlName requestName = {});
    // Selects the given fields, object fields with every field of their own type. A type that
    // is already being expanded on the current path is not expanded again (the user and
    // auth-system types reach each other), so the recursion always ends.
    void IncludeFields(std::span<const FieldMetadata> fields);
    void IncludeAllFields() { IncludeFields(AllFields()); }

protected:
    static GraphQlName TableName(const FieldMetadata& field) { return {GraphQlName::FromTable{}, field.Name}; }

private:
    struct State;
    // The types being expanded, innermost first: a chain through the expanding calls' frames.
    struct ExpansionPath;
    void Store(GraphQlFieldCriteria criteria);
    void IncludeFields(std::span<const FieldMetadata> fields, const ExpansionPath& path);
    // About the length of the text at `level`, so that a text is made once, not grown many times.
    std::size_t SizeHint(Formatting formatting, int level, std::uint8_t indentationSize) const;

    const GraphQlBuilderType* _type;
    std::shared_ptr<State> _state;
};

// One selected field: its schema name, its arguments and, for an object field, the builder of
// its selection. The names are the program's literals or the selection's own copies.
class GraphQlQueryBuilder::GraphQlFieldCriteria
{
public:
    std::string_view FieldName;
    std::string_view RequestName;  // the alias; empty when none

    // The key the criterion is stored under: its alias, else its field name.
    std::string_view Key() const { return RequestName.empty() ? FieldName : RequestName; }

    const GraphQlArguments& Args() const { return _args; }
    // The builder of an object field's selection; null for a scalar field.
    const GraphQlQueryBuilder* ObjectQueryBuilder() const { return _object ? &*_object : nullptr; }
    // True when the field contributes no text (an object field selecting nothing).
    bool IsEmpty() const { return _object && _object->CountCriteria() == 0; }
    void AppendTo(std::string& out, Formatting formatting, int level, std::uint8_t indentationSize) const;
    std::string Build(Formatting formatting, int level, std::uint8_t indentationSize) const;

private:
    friend class GraphQlQueryBuilder;
    GraphQlFieldCriteria(std::string_view fieldName, GraphQlArguments args, std::optional<GraphQlQueryBuilder> object,
                         std::string_view requestName)
        : FieldName(fieldName), RequestName(requestName), _args(std::move(args)), _object(std::move(object))
    {
    }
    void AppendArguments(std::string& out, Formatting formatting, int level, std::uint8_t indentationSize) const;

    GraphQlArguments _args;
    std::optional<GraphQlQueryBuilder> _object;
};

// The typed base of every concrete builder: each With returns the concrete builder, so calls chain.
template <class TQueryBuilder>
class GraphQlQueryBuilderOf : public GraphQlQueryBuilder
{
public:
    TQueryBuilder& WithScalarField(GraphQlName fieldName, GraphQlArguments args = {})
    {
        IncludeScalarField(fieldName, std::move(args));
        return Self();
    }
    TQueryBuilder& WithObjectField(GraphQlName fieldName, GraphQlQueryBuilder queryBuilder,
                                   GraphQlArguments args = {}, GraphQlName requestName = {})
    {
        IncludeObjectField(fieldName, std::move(queryBuilder), std::move(args), requestName);
        return Self();
    }
    TQueryBuilder& WithAllFields()
    {
        IncludeAllFields();
        return Self();
    }
    TQueryBuilder& WithAllScalarFields()
    {
        for (const auto& field : AllFields())
            if (!field.IsComplex)
                IncludeScalarField(TableName(field));
        return Self();
    }

protected:
    explicit GraphQlQueryBuilderOf(const GraphQlBuilderType& type) : GraphQlQueryBuilder(type) {}

private:
    TQueryBuilder& Self() { return static_cast<TQueryBuilder&>(*this); }
};

// One field of an input object as the renderer sees it.
struct InputPropertyInfo
{
    std::string_view Name;
    GraphQlValue Value;
};

// Base of every input object. Its fields are yielded lazily, one pair per field in
// declaration order, each read at the moment it is asked for.
class GraphQlMutationInput
{
public:
    class PropertyValues
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = InputPropertyInfo;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = InputPropertyInfo;  // made on demand

            iterator() = default;
            InputPropertyInfo operator*() const { return _owner->GetProperty(_index); }
            iterator& operator++()
            {
                ++_index;
                return *this;
            }
            iterator operator++(int)
            {
                auto copy = *this;
                ++_index;
                return copy;
            }
            friend bool operator==(const iterator& a, const iterator& b) { return a._index == b._index; }

        private:
            friend class PropertyValues;
            iterator(const GraphQlMutationInput* owner, std::size_t index) : _owner(owner), _index(index) {}
            const GraphQlMutationInput* _owner = nullptr;
            std::size_t _index = 0;
        };

        iterator begin() const { return {_owner, 0}; }
        iterator end() const { return {_owner, _owner->PropertyCount()}; }

    private:
        friend class GraphQlMutationInput;
        explicit PropertyValues(const GraphQlMutationInput* owner) : _owner(owner) {}
        const GraphQlMutationInput* _owner;
    };

    virtual ~GraphQlMutationInput() = default;

    PropertyValues GetPropertyValues() const { return PropertyValues(this); }
    std::string Build(Formatting formatting, int level, std::uint8_t indentationSize) const;
    void AppendTo(std::string& out, Formatting formatting, int level, std::uint8_t indentationSize) const;

    virtual std::size_t PropertyCount() const = 0;
    virtual InputPropertyInfo GetProperty(std::size_t index) const = 0;

protected:
    GraphQlMutationInput() = default;
    GraphQlMutationInput(const GraphQlMutationInput&) = default;
    GraphQlMutationInput& operator=(const GraphQlMutationInput&) = default;
};

namespace GraphQlQueryHelper {

// level x indentationSize blanks (none for a level below 1).
std::string GetIndentation(int level, std::uint8_t indentationSize);
std::string BuildArgumentValue(const GraphQlValue& value, Formatting formatting, int level,
                               std::uint8_t indentationSize);
void AppendArgumentValue(std::string& out, const GraphQlValue& value, Formatting formatting, int level,
                         std::uint8_t indentationSize);
// Arguments leave out absent values and the 32-bit integer 0 (no other value).
bool ShouldOmitValue(const GraphQlValue& value);
// The wire name of an enumeration value; empty for any other value.
std::string_view ConvertEnumToString(const GraphQlValue& value);
// A GraphQL string literal: the text between double quotes with quote, backslash and control
// characters escaped and malformed UTF-8 replaced by U+FFFD, so no text can change the
// structure of the document around it.
void AppendStringLiteral(std::string& out, std::string_view text);

}  // namespace GraphQlQueryHelper

}  // namespace Lobby::Model::Generated
