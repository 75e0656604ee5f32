/*
 * Recursive descent over a single position in the text turns one request document into a tree of
 * fields and argument values, which can then be flattened to a line for comparison. Parse builds a
 * Reader and runs Read once; Read takes the optional operation keyword and name, then SelectionSet
 * and ReadField call each other for nested fields, while ReadValue calls itself for lists and
 * objects. A reading step that fails stores a message and returns false, and Read turns that into
 * a Result without a document. The grammar is narrow on purpose of strictness: variables,
 * directives, fragments, block strings and a second operation are refused.
 */
#pragma once
// A strict reader of GraphQL request documents for tests: it checks that a rendered text is
// valid GraphQL and gives back its tree, with string literals decoded, so tests can compare
// what the server will see with what the client meant to send.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GraphQlSyntax {

// One argument value as a tagged tree: kind decides which of text, list and object carries the
// content, and the others stay empty.
struct Value
{
    enum class Kind
    {
        Int,
        Float,
        String,
        Boolean,
        Null,
        Enum,
        List,
        Object,
    };
    // A default-constructed Value is Null with empty text, whereas a null read from a document
    // also carries the literal in text.
    Kind kind = Kind::Null;
    std::string text;  // the literal (numbers, booleans, enums) or the decoded string
    std::vector<Value> list;
    // Pairs rather than a map, so the written order and repeated names survive parsing and show up
    // in the canonical form.
    std::vector<std::pair<std::string, Value>> object;

    // Declared here and defined below, where Value is complete: clang 14 otherwise instantiates
    // the members' destructors while Value is still incomplete.
    Value();
    Value(const Value&);
    // Being noexcept lets a growing std::vector move its elements instead of copying whole
    // subtrees.
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    // Looks up an object member by name and gives null when it is missing or when this is no
    // object, since object is then empty. The pointer refers into this Value and must not outlive
    // it or a change to object.
    const Value* Member(std::string_view name) const;
};

inline Value::Value() = default;
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

inline const Value* Value::Member(std::string_view name) const
{
    // A linear search from the front, so the first of two members with the same name is the one
    // returned.
    for (const auto& [key, value] : object)
        if (key == name)
            return &value;
    return nullptr;
}

// One selected field with its arguments and nested selections. It contains a vector of its own
// type, which std::vector allows for a type still being defined.
struct Field
{
    // Empty when the field was written without an alias; Selection and the canonical form both
    // test for that.
    std::string alias;
    std::string name;
    std::vector<std::pair<std::string, Value>> arguments;
    std::vector<Field> selections;
    // Set by ReadField when a brace follows the field. As empty selection sets are refused, a
    // successfully parsed field with this flag has at least one selection.
    bool hasSelectionSet = false;

    // Returns the first argument of that name, or null. The pointer goes stale when arguments
    // changes or the field is destroyed.
    const Value* Argument(std::string_view argumentName) const
    {
        for (const auto& [key, value] : arguments)
            if (key == argumentName)
                return &value;
        return nullptr;
    }
    // Finds a child by the key its reply would carry: for "a:b" that is a, and looking for b finds
    // nothing.
    const Field* Selection(std::string_view key) const
    {
        for (const auto& field : selections)
            if ((field.alias.empty() ? field.name : field.alias) == key)
                return &field;
        return nullptr;
    }
};

struct Document
{
    std::string operation;  // "query", "mutation", "subscription" or empty (shorthand query)
    std::vector<Field> selections;
};

// Outcome of a parse: either document is set and error is empty, or document is empty and error
// says what went wrong and where.
struct Result
{
    std::optional<Document> document;
    std::string error;
};

namespace detail {

// Holds the cursor and the first error for one pass over the text. Read starts wherever the cursor
// stands and does not rewind it, so a Reader serves for a single call.
class Reader
{
public:
    explicit Reader(std::string_view text) : _text(text) {}

    Result Read()
    {
        Result result;
        Document document;
        Skip();
        // A document that starts with a brace is the shorthand query; this block is then passed
        // over and operation stays empty.
        if (PeekName())
        {
            document.operation = Name();
            if (document.operation != "query" && document.operation != "mutation" &&
                document.operation != "subscription")
                return Fail("unknown operation " + document.operation);
            Skip();
            // The operation's own name is optional and is read past without being kept, so "query
            // A{x}" and "query B{x}" give the same tree.
            if (PeekName())
                Name();
        }
        // An opening brace must come next, which is why variable definitions such as "query
        // Q($a:Int){x}" fail here.
        if (!SelectionSet(document.selections))
            return Fail(_error);
        Skip();
        // Trailing whitespace, commas and comments have just been skipped; whatever is left means
        // the text holds more than one document or a stray closing brace.
        if (_pos != _text.size())
            return Fail("text after the document");
        result.document = std::move(document);
        return result;
    }

private:
    Result Fail(std::string message)
    {
        Result result;
        result.error = message + " at offset " + std::to_string(_pos);
        return result;
    }

    // Keeps the first message and drops later ones, so the innermost cause survives while callers
    // unwind. Returning false lets a caller write the failure as a single return statement.
    bool Error(std::string message)
    {
        if (_error.empty())
            _error = std::move(message);
        return false;
    }

    // Moves past what GraphQL ignores between tokens. Commas belong to that, so "[1,2]", "[1 2]"
    // and "[1,,2]" read alike. A comment ends before its line break, which the next round of the
    // loop then takes as whitespace.
    void Skip()
    {
        while (_pos < _text.size())
        {
            const char c = _text[_pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',')
                ++_pos;
            else if (c == '#')
                while (_pos < _text.size() && _text[_pos] != '\n' && _text[_pos] != '\r')
                    ++_pos;
            else
                break;
        }
    }

    static bool NameStart(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9'); }
    bool PeekName() const { return _pos < _text.size() && NameStart(_text[_pos]); }
    bool Peek(char c) const { return _pos < _text.size() && _text[_pos] == c; }

    // Callers check the first character with PeekName or NameStart before coming here. Without
    // that check a leading digit would be accepted, because the loop tests only for characters
    // allowed inside a name.
    std::string Name()
    {
        const std::size_t start = _pos;
        while (_pos < _text.size() && NameChar(_text[_pos]))
            ++_pos;
        return std::string(_text.substr(start, _pos - start));
    }

    // Skips ignored text before the character but not after it. On failure the cursor stays at the
    // offending character, so the reported offset points there.
    bool Expect(char c)
    {
        Skip();
        if (!Peek(c))
            return Error(std::string("expected '") + c + "' at offset " + std::to_string(_pos));
        ++_pos;
        return true;
    }

    // Reads a braced list of fields and appends them to out. On failure out may hold the fields
    // completed before the error, which does no harm because Read then discards the document.
    bool SelectionSet(std::vector<Field>& out)
    {
        if (!Expect('{'))
            return false;
        Skip();
        // The grammar wants at least one field, so a closing brace is refused here, before the
        // loop in which the same brace ends the set normally.
        if (Peek('}'))
            return Error("empty selection set at offset " + std::to_string(_pos));
        while (true)
        {
            Skip();
            if (Peek('}'))
            {
                ++_pos;
                return true;
            }
            Field field;
            // Text that ends without a closing brace is caught here too: ReadField finds no name
            // and reports the position.
            if (!ReadField(field))
                return false;
            out.push_back(std::move(field));
        }
    }

    // Reads "alias:name(arguments){selections}", where all but the name is optional. For
    // "a:b(x:1){c}" it yields alias a, name b, argument x with the Int text 1, and one selection
    // c.
    bool ReadField(Field& field)
    {
        Skip();
        if (!PeekName())
            return Error("expected a field name at offset " + std::to_string(_pos));
        field.name = Name();
        Skip();
        // Whether the first name was an alias is known only once a colon follows, so it is stored
        // as the name and moved over afterwards.
        if (Peek(':'))
        {
            ++_pos;
            Skip();
            if (!PeekName())
                return Error("expected a field name after an alias at offset " + std::to_string(_pos));
            field.alias = std::move(field.name);
            field.name = Name();
            Skip();
        }
        if (Peek('('))
        {
            ++_pos;
            Skip();
            // An empty pair of parentheses is invalid GraphQL, unlike an empty list or object
            // value, so it is tested before the loop.
            if (Peek(')'))
                return Error("empty argument list at offset " + std::to_string(_pos));
            while (true)
            {
                Skip();
                if (Peek(')'))
                {
                    ++_pos;
                    break;
                }
                if (!PeekName())
                    return Error("expected an argument name at offset " + std::to_string(_pos));
                std::string name = Name();
                if (!Expect(':'))
                    return false;
                Value value;
                if (!ReadValue(value))
                    return false;
                // Repeated argument names are kept in order; Argument then answers with the first.
                field.arguments.emplace_back(std::move(name), std::move(value));
            }
            // Needed after the closing parenthesis so that a brace after whitespace is still seen
            // below. Without arguments, the earlier skips have already done this.
            Skip();
        }
        if (Peek('{'))
        {
            field.hasSelectionSet = true;
            return SelectionSet(field.selections);
        }
        return true;
    }

    // Chooses the kind from the first character, which is still unread when a branch is entered,
    // so each branch steps over its own opening character. Expects a default-constructed value,
    // since list, object and string contents are appended.
    bool ReadValue(Value& value)
    {
        Skip();
        if (_pos >= _text.size())
            return Error("expected a value at the end");
        const char c = _text[_pos];
        if (c == '"')
        {
            value.kind = Value::Kind::String;
            return ReadString(value.text);
        }
        if (c == '[')
        {
            ++_pos;
            value.kind = Value::Kind::List;
            while (true)
            {
                Skip();
                if (Peek(']'))
                {
                    ++_pos;
                    return true;
                }
                Value element;
                // When the text ends inside a list, this nested call is what reports it.
                if (!ReadValue(element))
                    return false;
                value.list.push_back(std::move(element));
            }
        }
        if (c == '{')
        {
            ++_pos;
            value.kind = Value::Kind::Object;
            while (true)
            {
                Skip();
                if (Peek('}'))
                {
                    ++_pos;
                    return true;
                }
                if (!PeekName())
                    return Error("expected an object field name at offset " + std::to_string(_pos));
                std::string name = Name();
                if (!Expect(':'))
                    return false;
                Value member;
                if (!ReadValue(member))
                    return false;
                value.object.emplace_back(std::move(name), std::move(member));
            }
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ReadNumber(value);
        if (NameStart(c))
        {
            // The three literals are matched exactly, so True or NULL becomes an Enum. The text is
            // kept in each case and the canonical form prints it.
            value.text = Name();
            if (value.text == "true" || value.text == "false")
                value.kind = Value::Kind::Boolean;
            else if (value.text == "null")
                value.kind = Value::Kind::Null;
            else
                value.kind = Value::Kind::Enum;
            return true;
        }
        return Error(std::string("unexpected character '") + c + "' at offset " + std::to_string(_pos));
    }

    // Accepts an optional minus, an integer part without leading zeros, then an optional fraction
    // and exponent. "-12.5e3" passes the minus, digits 12, fraction 5 and exponent 3 and ends as a
    // Float; without fraction and exponent it would stay Int.
    bool ReadNumber(Value& value)
    {
        const std::size_t start = _pos;
        // Advances over a run of digits and returns its length, so zero tells the caller that a
        // required digit is missing.
        auto digits = [&] {
            const std::size_t from = _pos;
            while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9')
                ++_pos;
            return _pos - from;
        };
        if (Peek('-'))
            ++_pos;
        // A zero must stand alone before the fraction or exponent: 0 and 0.5 pass, 01 does not.
        if (Peek('0'))
        {
            ++_pos;
            if (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9')
                return Error("leading zero at offset " + std::to_string(start));
        }
        else if (digits() == 0)
            return Error("expected digits at offset " + std::to_string(_pos));
        value.kind = Value::Kind::Int;
        if (Peek('.'))
        {
            ++_pos;
            if (digits() == 0)
                return Error("expected fraction digits at offset " + std::to_string(_pos));
            value.kind = Value::Kind::Float;
        }
        if (Peek('e') || Peek('E'))
        {
            ++_pos;
            if (Peek('+') || Peek('-'))
                ++_pos;
            if (digits() == 0)
                return Error("expected exponent digits at offset " + std::to_string(_pos));
            value.kind = Value::Kind::Float;
        }
        // A number must not run straight into a name or another dot; otherwise "1a" would be split
        // into a number and a name, and "1.2.3" would fail later with a less fitting message.
        if (_pos < _text.size() && (NameStart(_text[_pos]) || _text[_pos] == '.'))
            return Error("invalid number at offset " + std::to_string(start));
        // The literal is kept as written and not converted, so there is no range limit, and 1.0
        // and 1.00 remain different texts.
        value.text = std::string(_text.substr(start, _pos - start));
        return true;
    }

    // Encodes a code point by size: one byte below 0x80, two below 0x800, three below 0x10000. For
    // 0xE9 the top bits give 0xC0|3 = 0xC3 and the low six give 0x80|0x29 = 0xA9.
    static void AppendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Appends the decoded contents to out, starting at the opening quote and ending just after the
    // closing one.
    bool ReadString(std::string& out)
    {
        ++_pos;  // opening quote
        // Two more quotes right after the first open a block string. An empty string has just one
        // more quote, so it passes this test and ends in the loop.
        if (_text.substr(_pos, 2) == "\"\"")
            return Error("block strings are not expected here");
        while (true)
        {
            if (_pos >= _text.size())
                return Error("unterminated string");
            // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values and
            // refused by the control character test below.
            const unsigned char c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"')
            {
                ++_pos;
                return true;
            }
            if (c == '\n' || c == '\r')
                return Error("line break inside a string at offset " + std::to_string(_pos));
            // A raw tab is the one control character GraphQL permits inside a string; the others
            // must be escaped.
            if (c < 0x20 && c != '\t')
                return Error("control character inside a string at offset " + std::to_string(_pos));
            if (c != '\\')
            {
                out += static_cast<char>(c);
                ++_pos;
                continue;
            }
            ++_pos;
            if (_pos >= _text.size())
                return Error("unterminated escape");
            const char e = _text[_pos++];
            switch (e)
            {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u':
            {
                if (_pos + 4 > _text.size())
                    return Error("short unicode escape");
                // Each hex digit shifts the earlier ones up by four bits: 00e9 passes through 0,
                // 0, 0xe and ends as 0xe9.
                std::uint32_t code = 0;
                for (int k = 0; k < 4; ++k)
                {
                    const char h = _text[_pos++];
                    code <<= 4;
                    if (h >= '0' && h <= '9')
                        code |= static_cast<std::uint32_t>(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        code |= static_cast<std::uint32_t>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        code |= static_cast<std::uint32_t>(h - 'A' + 10);
                    else
                        return Error("bad unicode escape");
                }
                AppendUtf8(out, code);
                break;
            }
            default: return Error(std::string("unknown escape \\") + e);
            }
        }
    }

    // A view, so the caller's text must live as long as the Reader. What goes into the tree is
    // copied into strings.
    std::string_view _text;
    // Stays between 0 and the text's size; the character reads check it against the size first.
    std::size_t _pos = 0;
    std::string _error;
};

}  // namespace detail

// Reads a whole request document ("query {...}", "mutation{...}", "{...}").
inline Result Parse(std::string_view text)
{
    // The temporary Reader is gone after this statement, but the Result owns its strings, so the
    // text may be released as well.
    return detail::Reader(text).Read();
}

// A canonical one-line form of a parsed document (strings re-quoted without escapes), so two
// texts can be compared for meaning rather than layout.
inline void AppendCanonical(std::string& out, const Value& value)
{
    switch (value.kind)
    {
    // The angle brackets keep a string apart from a bare literal: the string "5" gives <5> and the
    // number gives 5.
    case Value::Kind::String: out += "<" + value.text + ">"; break;
    case Value::Kind::List:
        out += "[";
        for (const auto& element : value.list)
        {
            AppendCanonical(out, element);
            out += ";";
        }
        out += "]";
        break;
    case Value::Kind::Object:
        out += "{";
        // Members are written in document order, so two objects that differ only in that order
        // compare as different.
        for (const auto& [name, member] : value.object)
        {
            out += name + "=";
            AppendCanonical(out, member);
            out += ";";
        }
        out += "}";
        break;
    default: out += value.text;
    }
}

// Writes alias, name, arguments and children without layout. "a:b(x:1){c}" becomes
// "a=b(x=1;){c;}".
inline void AppendCanonical(std::string& out, const Field& field)
{
    if (!field.alias.empty())
        out += field.alias + "=";
    out += field.name;
    if (!field.arguments.empty())
    {
        out += "(";
        for (const auto& [name, value] : field.arguments)
        {
            out += name + "=";
            AppendCanonical(out, value);
            out += ";";
        }
        out += ")";
    }
    if (field.hasSelectionSet)
    {
        out += "{";
        for (const auto& child : field.selections)
        {
            AppendCanonical(out, child);
            out += ";";
        }
        out += "}";
    }
}

// Puts the operation keyword before the fields, so "query{a}" gives "query{a;}" while the
// shorthand "{a}" gives "{a;}", and the two compare as different.
inline std::string Canonical(const Document& document)
{
    std::string out = document.operation + "{";
    for (const auto& field : document.selections)
    {
        AppendCanonical(out, field);
        out += ";";
    }
    return out + "}";
}

}  // namespace GraphQlSyntax
