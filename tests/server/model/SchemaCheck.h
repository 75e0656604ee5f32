/*
 * Turns SDL text into a Schema and walks parsed requests against it. LoadSchemaText finds the
 * text, ReadSchema runs an SdlReader over it once, and Validate parses a request and hands it to a
 * fresh Validator, which looks types up by name in the Schema. Reading stops at the first error
 * and returns it with an offset, while validation carries on and gathers its problems as texts
 * with a path. SdlReader only refers to the text and Validator only to the Schema, so these must
 * outlive them.
 */
#pragma once
// The server's schema (GraphQL SDL) as tests read it, and a validator of request documents
// against it: fields exist on their types, arguments exist and their literals fit the
// argument types, required arguments are given, object fields have selections and scalar
// fields none. It is the offline counterpart of the test server's validation.

#include "tests/server/model/GraphQlSyntax.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace SchemaCheck {

// For [Int!]! listNonNull is {true} and both flags are true; for [[ID]!] it is {false, true} and
// both flags are false. Without lists the two flags are equal.
struct TypeRef
{
    std::string name;               // the named type at the core
    std::vector<bool> listNonNull;  // one entry per list level, outermost first
    bool nonNull = false;           // the outermost level (or the named type when no list)
    bool innerNonNull = false;      // the named type inside the lists
    bool IsList() const { return !listNonNull.empty(); }
};

// A non-null argument may be left out of a request only when it has a default, so the presence of
// a default is recorded, though not its value.
struct InputValue
{
    std::string name;
    TypeRef type;
    bool hasDefault = false;
};

struct FieldDef
{
    std::string name;
    std::vector<InputValue> args;
    TypeRef type;

    // Gives null for an undeclared argument. The pointer leads into args and lasts only while that
    // vector is unchanged.
    const InputValue* Arg(std::string_view argName) const
    {
        for (const auto& arg : args)
            if (arg.name == argName)
                return &arg;
        return nullptr;
    }
};

// The kind decides what is filled: fields for type, interface and input, values for enum. A scalar
// has neither, and of a union only the name is kept, not its member types.
struct TypeDef
{
    std::string kind;  // "type", "input", "enum", "scalar", "interface", "union"
    std::string name;
    std::vector<FieldDef> fields;     // output fields, or input fields (without arguments)
    std::vector<std::string> values;  // enumeration values

    const FieldDef* Field(std::string_view fieldName) const
    {
        for (const auto& field : fields)
            if (field.name == fieldName)
                return &field;
        return nullptr;
    }
};

struct Schema
{
    // The transparent comparator lets Type search with a string_view without building a
    // std::string.
    std::map<std::string, TypeDef, std::less<>> types;
    // These are GraphQL's default root names; a schema block, or the fallback at the end of Read,
    // replaces them.
    std::string query = "Query";
    std::string mutation = "Mutation";
    std::string subscription = "Subscription";

    // Gives null for a name without a definition, which includes built-in scalars unless the SDL
    // declares them, so callers have to treat those apart.
    const TypeDef* Type(std::string_view name) const
    {
        const auto found = types.find(name);
        return found == types.end() ? nullptr : &found->second;
    }
};

// Either schema is set and error is empty, or schema is empty and error says why.
struct ReadResult
{
    std::optional<Schema> schema;
    std::string error;
};

namespace detail {

// Works directly on the characters, without a token list. The methods share _pos, the next unread
// character, and those that return false leave the reason in _error for Read to pass on.
class SdlReader
{
public:
    explicit SdlReader(std::string_view text) : _text(text) {}

    // Each turn of the loop reads one definition. _pos is not set back at the end, so a reader
    // serves for a single call.
    ReadResult Read()
    {
        Schema schema;
        bool explicitRoots = false;
        while (true)
        {
            // Blanks and comments go first, so that trailing ones are not taken for the start of
            // another definition.
            Skip();
            if (_pos >= _text.size())
                break;
            SkipDescription();
            const std::string keyword = Name();
            if (keyword.empty())
                return Fail("expected a definition");
            if (keyword == "extend")
                return Fail("extensions are not read");
            if (keyword == "schema")
            {
                SkipDirectives();
                if (!Expect('{'))
                    return Fail(_error);
                // At the end of the text Name returns an empty string and the read fails, so an
                // unclosed block cannot keep this loop running. The loops over values, fields and
                // arguments end the same way.
                while (!Accept('}'))
                {
                    const std::string operation = Name();
                    if (operation.empty() || !Expect(':'))
                        return Fail("bad schema definition");
                    const std::string type = Name();
                    if (operation == "query")
                        schema.query = type;
                    else if (operation == "mutation")
                        schema.mutation = type;
                    else if (operation == "subscription")
                        schema.subscription = type;
                }
                explicitRoots = true;
                continue;
            }
            if (keyword == "directive")
            {
                // directive @name(args) on LOCATION | LOCATION
                Expect('@');
                Name();
                if (Peek('('))
                {
                    // A directive's arguments are read only to get past them; nothing about
                    // directives is stored.
                    std::vector<InputValue> ignored;
                    if (!ArgumentDefinitions(ignored))
                        return Fail(_error);
                }
                std::string word = Name();
                // The word repeatable is optional and stands before on.
                if (word == "repeatable")
                    word = Name();
                if (word != "on")
                    return Fail("expected the locations of a directive");
                Accept('|');
                Name();
                while (Accept('|'))
                    Name();
                continue;
            }
            TypeDef type;
            type.kind = keyword;
            type.name = Name();
            if (type.name.empty())
                return Fail("expected a type name after " + keyword);
            if (keyword == "scalar")
            {
                SkipDirectives();
            }
            else if (keyword == "enum")
            {
                SkipDirectives();
                if (!Expect('{'))
                    return Fail(_error);
                while (!Accept('}'))
                {
                    SkipDescription();
                    const std::string value = Name();
                    if (value.empty())
                        return Fail("bad enumeration value");
                    type.values.push_back(value);
                    SkipDirectives();
                }
            }
            else if (keyword == "union")
            {
                SkipDirectives();
                // The member types are passed over and not stored, so the validator can demand a
                // selection on a union but cannot look into it.
                Expect('=');
                Accept('|');
                Name();
                while (Accept('|'))
                    Name();
            }
            else if (keyword == "type" || keyword == "interface" || keyword == "input")
            {
                Skip();
                if (PeekWord("implements"))
                {
                    // Takes the word implements itself. The interface names after it are not kept,
                    // since GraphQL has a type repeat the fields of its interfaces.
                    Name();
                    Accept('&');
                    Name();
                    while (Accept('&'))
                        Name();
                }
                SkipDirectives();
                // The body is optional; a type without one is stored with no fields.
                if (Peek('{'))
                {
                    Expect('{');
                    while (!Accept('}'))
                    {
                        FieldDef field;
                        SkipDescription();
                        field.name = Name();
                        if (field.name.empty())
                            return Fail("expected a field name in " + type.name);
                        // Arguments stand between name and colon, as in user(id: ID!): User, so
                        // they are read before the type.
                        if (Peek('(') && !ArgumentDefinitions(field.args))
                            return Fail(_error);
                        if (!Expect(':') || !ReadType(field.type))
                            return Fail("bad field " + type.name + "." + field.name + ": " + _error);
                        if (Accept('='))
                            SkipValue();
                        SkipDirectives();
                        type.fields.push_back(std::move(field));
                    }
                }
            }
            else
                return Fail("unknown definition " + keyword);
            // A second definition with the same name replaces the first.
            schema.types[type.name] = std::move(type);
        }
        if (!explicitRoots)
        {
            // Without a schema block the roots are the types named Query, Mutation and Subscription.
            if (!schema.Type("Query") && schema.Type("RootQueryType"))
            {
                // The three names switch together, and only once the whole text is read, because
                // types may be defined in any order.
                schema.query = "RootQueryType";
                schema.mutation = "RootMutationType";
                schema.subscription = "RootSubscriptionType";
            }
        }
        ReadResult result;
        result.schema = std::move(schema);
        return result;
    }

private:
    // The offset is where reading stopped, which can lie after the start of the faulty text. A
    // message built from _error may already contain an offset of its own.
    ReadResult Fail(std::string message)
    {
        ReadResult result;
        result.error = message + " at offset " + std::to_string(_pos);
        return result;
    }

    // GraphQL treats commas as blanks, so skipping them here means that no list elsewhere has to
    // deal with separators.
    void Skip()
    {
        while (_pos < _text.size())
        {
            const char c = _text[_pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',')
                ++_pos;
            else if (c == '#')
                while (_pos < _text.size() && _text[_pos] != '\n')
                    ++_pos;
            else
                break;
        }
    }

    void SkipDescription()
    {
        Skip();
        // Triple quotes are tested first because they also begin with a single one; otherwise the
        // first two would pass for an empty string. An unclosed block runs to the end of the text.
        if (_text.substr(_pos, 3) == "\"\"\"")
        {
            const auto end = _text.find("\"\"\"", _pos + 3);
            _pos = end == std::string_view::npos ? _text.size() : end + 3;
        }
        else if (Peek('"'))
        {
            ++_pos;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            while (_pos < _text.size() && _text[_pos] != '"')
                _pos += _text[_pos] == '\\' ? 2 : 1;
            ++_pos;
        }
        Skip();
    }

    // Moves past blanks even when the answer is false, but never past the character asked for.
    bool Peek(char c)
    {
        Skip();
        return _pos < _text.size() && _text[_pos] == c;
    }
    bool Accept(char c)
    {
        if (!Peek(c))
            return false;
        ++_pos;
        return true;
    }
    // Like Accept, but a miss is recorded in _error for the caller's message.
    bool Expect(char c)
    {
        if (Accept(c))
            return true;
        _error = std::string("expected '") + c + "' at offset " + std::to_string(_pos);
        return false;
    }
    bool PeekWord(std::string_view word)
    {
        Skip();
        return _text.substr(_pos, word.size()) == word;
    }

    // Returns an empty string when no name starts at the next non-blank character, and leaves that
    // character unread. Digits count only after the first character. Callers depend on the empty
    // result to notice bad input.
    std::string Name()
    {
        Skip();
        const std::size_t start = _pos;
        while (_pos < _text.size() && (_text[_pos] == '_' || (_text[_pos] >= 'a' && _text[_pos] <= 'z') ||
                                       (_text[_pos] >= 'A' && _text[_pos] <= 'Z') ||
                                       (_pos > start && _text[_pos] >= '0' && _text[_pos] <= '9')))
            ++_pos;
        return std::string(_text.substr(start, _pos - start));
    }

    bool ReadType(TypeRef& type)
    {
        // Read the wrapping structure from outside in.
        std::vector<bool> lists;
        int depth = 0;
        while (Accept('['))
        {
            ++depth;
            lists.push_back(false);
        }
        type.name = Name();
        if (type.name.empty())
        {
            _error = "expected a type name";
            return false;
        }
        bool inner = Accept('!');
        // Closing brackets come from the inside out, so the levels are filled from last to first.
        // For [[ID]!] the first bracket sets entry 1 to true because of its mark, and the second
        // leaves entry 0 false.
        for (int level = depth - 1; level >= 0; --level)
        {
            if (!Expect(']'))
                return false;
            lists[static_cast<std::size_t>(level)] = Accept('!');
        }
        type.innerNonNull = inner;
        type.listNonNull = lists;
        type.nonNull = depth ? lists[0] : inner;
        return true;
    }

    // Called with the opening parenthesis next. Arguments are appended as they are read, so out
    // may hold some of them when the result is false.
    bool ArgumentDefinitions(std::vector<InputValue>& out)
    {
        Expect('(');
        while (!Accept(')'))
        {
            SkipDescription();
            InputValue value;
            value.name = Name();
            if (value.name.empty() || !Expect(':') || !ReadType(value.type))
            {
                _error = "bad argument definition: " + _error;
                return false;
            }
            if (Accept('='))
            {
                value.hasDefault = true;
                SkipValue();
            }
            SkipDirectives();
            out.push_back(std::move(value));
        }
        return true;
    }

    // Accepts a run of directives or none, so it can be called wherever the grammar allows them.
    void SkipDirectives()
    {
        while (Accept('@'))
        {
            Name();
            if (Peek('('))
                SkipBalanced('(', ')');
        }
    }

    // Starts on the opening character, which raises depth to 1, and stops just past its partner.
    // Quoted text is jumped over, so a bracket inside a deprecation reason is not counted.
    void SkipBalanced(char open, char close)
    {
        int depth = 0;
        while (_pos < _text.size())
        {
            const char c = _text[_pos++];
            if (c == '"')
            {
                while (_pos < _text.size() && _text[_pos] != '"')
                    _pos += _text[_pos] == '\\' ? 2 : 1;
                ++_pos;
            }
            else if (c == open)
                ++depth;
            else if (c == close && --depth == 0)
                return;
        }
    }

    void SkipValue()
    {
        Skip();
        // Lists and objects are skipped whole, because a blank inside them would end the plain
        // scan below. A string has the same form as a description. For (first: Int = 10) the scan
        // stops before the parenthesis, which ArgumentDefinitions still has to see.
        if (Peek('['))
            SkipBalanced('[', ']');
        else if (Peek('{'))
            SkipBalanced('{', '}');
        else if (Peek('"'))
            SkipDescription();
        else
            while (_pos < _text.size() && _text[_pos] != ' ' && _text[_pos] != '\n' && _text[_pos] != ')' &&
                   _text[_pos] != ',' && _text[_pos] != '@' && _text[_pos] != '}')
                ++_pos;
    }

    std::string_view _text;
    std::size_t _pos = 0;
    std::string _error;
};

// GraphQL provides these five without a definition, so their absence from the schema is not an
// error.
inline bool IsBuiltInScalar(std::string_view name)
{
    return name == "Int" || name == "Float" || name == "String" || name == "Boolean" || name == "ID";
}

// Walks request and schema side by side: Selections descends through output fields and hands
// argument literals to Value, which descends through lists and input objects.
class Validator
{
public:
    explicit Validator(const Schema& schema) : _schema(schema) {}

    // A given root type wins over the operation, and an operation other than mutation or
    // subscription is checked as a query. Errors are not cleared between calls, so one instance
    // should check one document.
    std::vector<std::string> Validate(const GraphQlSyntax::Document& document, std::string_view rootType = {})
    {
        const std::string root = !rootType.empty()                      ? std::string(rootType)
                                 : document.operation == "mutation"     ? _schema.mutation
                                 : document.operation == "subscription" ? _schema.subscription
                                                                        : _schema.query;
        const TypeDef* type = _schema.Type(root);
        if (!type)
            Error("no root type " + root);
        else
            Selections(*type, document.selections, root);
        return _errors;
    }

private:
    void Error(std::string message) { _errors.push_back(std::move(message)); }

    // The path grows by one field name per level, such as Query.user.balance, and opens each
    // message.
    void Selections(const TypeDef& type, const std::vector<GraphQlSyntax::Field>& fields, const std::string& path)
    {
        for (const auto& field : fields)
        {
            const std::string at = path + "." + field.name;
            const FieldDef* def = type.Field(field.name);
            if (!def)
            {
                // Without a definition there is nothing to hold the arguments and selections
                // against, so they are passed over.
                Error(at + ": no such field on " + type.name);
                continue;
            }
            for (const auto& [name, value] : field.arguments)
            {
                const InputValue* arg = def->Arg(name);
                if (!arg)
                    Error(at + ": no argument " + name);
                else
                    Value(arg->type, value, at + "(" + name + ")");
            }
            // The loop above starts from the arguments given, this one from those declared, to
            // find what was left out. Leaving out id: ID! is an error, leaving out first: Int! =
            // 10 is not.
            for (const auto& arg : def->args)
            {
                if (arg.type.nonNull && !arg.hasDefault && !field.Argument(arg.name))
                    Error(at + ": required argument " + arg.name + " missing");
            }
            const TypeDef* result = _schema.Type(def->type.name);
            // result is null for a built-in scalar and for an unknown name alike. Both count as
            // not composite here, and the last check of the loop tells them apart.
            const bool composite =
                result && (result->kind == "type" || result->kind == "interface" || result->kind == "union");
            if (composite && !field.hasSelectionSet)
                Error(at + ": object field without a selection");
            if (!composite && field.hasSelectionSet)
                Error(at + ": scalar field with a selection");
            if (composite && field.hasSelectionSet && result->kind != "union")
                Selections(*result, field.selections, at);
            if (!result && !IsBuiltInScalar(def->type.name))
                Error(at + ": unknown type " + def->type.name);
        }
    }

    // level counts the list layers already entered; once it equals the number of layers, the
    // literal is checked against the named type. With [Int!] and [1, null] the list is level 0 and
    // its elements are level 1, where innerNonNull applies, so the null is reported under a path
    // ending in [].
    void Value(const TypeRef& type, const GraphQlSyntax::Value& value, const std::string& at, std::size_t level = 0)
    {
        using Kind = GraphQlSyntax::Value::Kind;
        const bool nonNull = level < type.listNonNull.size() ? type.listNonNull[level] : type.innerNonNull;
        // Null is settled before the lists and named types, so the checks below do not have to
        // consider it.
        if (value.kind == Kind::Null)
        {
            if (nonNull)
                Error(at + ": null for a non-null type");
            return;
        }
        if (level < type.listNonNull.size())
        {
            if (value.kind == Kind::List)
            {
                for (const auto& element : value.list)
                    Value(type, element, at + "[]", level + 1);
            }
            else
                Value(type, value, at, level + 1);  // a single value stands for a list of one
            return;
        }
        const std::string& name = type.name;
        if (name == "Int")
        {
            if (value.kind != Kind::Int)
                Error(at + ": Int expected");
            else
            {
                // On overflow strtoll returns the nearest limit of long long, which still lies
                // outside 32 bits, so an overlong literal is reported too.
                const long long n = std::strtoll(value.text.c_str(), nullptr, 10);
                if (n < INT32_MIN || n > INT32_MAX)
                    Error(at + ": Int out of the 32-bit range");
            }
            return;
        }
        if (name == "Float")
        {
            // A whole number is a valid Float literal, while the Int check above refuses one with
            // a fraction.
            if (value.kind != Kind::Int && value.kind != Kind::Float)
                Error(at + ": Float expected");
            return;
        }
        if (name == "String")
        {
            if (value.kind != Kind::String)
                Error(at + ": String expected");
            return;
        }
        if (name == "ID")
        {
            if (value.kind != Kind::String && value.kind != Kind::Int)
                Error(at + ": ID expected");
            return;
        }
        if (name == "Boolean")
        {
            if (value.kind != Kind::Boolean)
                Error(at + ": Boolean expected");
            return;
        }
        const TypeDef* def = _schema.Type(name);
        if (!def)
        {
            Error(at + ": unknown type " + name);
            return;
        }
        if (def->kind == "scalar")
            return;  // custom scalars read their own literals
        if (def->kind == "enum")
        {
            // The name must be known and the literal must be of enum kind, so a listed name
            // written in quotes is a string and is refused.
            bool known = false;
            for (const auto& member : def->values)
                known = known || member == value.text;
            if (value.kind != Kind::Enum || !known)
                Error(at + ": not a value of " + name + ": " + value.text);
            return;
        }
        if (def->kind == "input")
        {
            if (value.kind != Kind::Object)
            {
                Error(at + ": input object " + name + " expected");
                return;
            }
            // Each member starts again at level 0 of its own declared type, which is how nested
            // lists and input objects are reached.
            for (const auto& [member, memberValue] : value.object)
            {
                const FieldDef* field = def->Field(member);
                if (!field)
                    Error(at + ": no field " + member + " in " + name);
                else
                    Value(field->type, memberValue, at + "." + member);
            }
            for (const auto& field : def->fields)
                if (field.type.nonNull && !value.Member(field.name))
                    Error(at + ": required field " + field.name + " of " + name + " missing");
            return;
        }
        // What is left are the output kinds type, interface and union, which cannot be given as an
        // argument.
        Error(at + ": " + name + " is not an input type");
    }

    const Schema& _schema;
    std::vector<std::string> _errors;
};

}  // namespace detail

inline ReadResult ReadSchema(std::string_view sdl)
{
    return detail::SdlReader(sdl).Read();
}

// The schema file the project keeps beside the model (WNX_SCHEMA_FILE overrides it); an
// empty text when there is none.
inline std::string LoadSchemaText()
{
    std::string path;
    // The variable that names the file wins over the source directory; with neither set, the path
    // is relative to the working directory.
    if (const char* file = std::getenv("WNX_SCHEMA_FILE"))
        path = file;
    else if (const char* root = std::getenv("WNX_SOURCE_DIR"))
        path = std::string(root) + "/server/model/schema.graphql";
    else
        path = "server/model/schema.graphql";
    std::ifstream in(path);
    if (!in)
        return {};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The problems of a request text (keyword included); empty when it is valid for the schema.
// With a type name, the text's selection set is checked as a selection on that type.
inline std::vector<std::string> Validate(const Schema& schema, std::string_view request,
                                         std::string_view selectionOf = {})
{
    // After a syntax error there is no document to walk, so that error is returned as the only
    // problem.
    const auto parsed = GraphQlSyntax::Parse(request);
    if (!parsed.document)
        return {"syntax: " + parsed.error};
    // An empty selectionOf leaves the choice of root type to the operation keyword in the request.
    return detail::Validator(schema).Validate(*parsed.document, selectionOf);
}

}  // namespace SchemaCheck
