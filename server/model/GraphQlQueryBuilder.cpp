/*
 * Collects the fields of a GraphQL selection and writes selections, arguments and input objects as
 * query text, compact or indented. A builder's state is an ordered array of criteria, each a plain
 * field or a field with a nested builder; Store adds or replaces one by key, and IncludeFields
 * fills a whole type recursively while avoiding cycles. Build estimates the size, then AppendTo
 * calls alternate between builder and criteria down the tree, all appending to one string.
 * Argument values go through a single visitor, which calls back into input objects and lists. The
 * level passed down is the depth of the lines being written, and a closing brace sits one level
 * less.
 */
#include "server/model/GraphQlQueryBuilder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <forward_list>
#include <functional>

namespace Lobby::Model::Generated {

namespace {

// Zero and negative counts add nothing. A closing brace written for level 0 asks for a negative
// number, which would become an enormous size if it were cast unchecked.
void AppendBlanks(std::string& out, long count)
{
    if (count > 0)
        out.append(static_cast<std::size_t>(count), ' ');
}

// A line break and `count` blanks, in one append for the depths that queries have.
void AppendBreakAndBlanks(std::string& out, long count)
{
    static constexpr std::string_view breakAndBlanks =
        "\n                                                                "
        "                                                                ";
    // The literal's size includes the line break, so a count below that size is covered by its
    // blanks, and count + 1 characters take the break along.
    if (count >= 0 && static_cast<std::size_t>(count) < breakAndBlanks.size())
    {
        out.append(breakAndBlanks.data(), static_cast<std::size_t>(count) + 1);
        return;
    }
    // Reached for very deep levels and for negative counts; the latter give just the line break.
    out += '\n';
    AppendBlanks(out, count);
}

long Blanks(int level, std::uint8_t indentationSize)
{
    // A negative level yields a negative count, which the append helpers treat as no blanks.
    return static_cast<long>(level) * static_cast<long>(indentationSize);
}

template <class Integer>
void AppendInteger(std::string& out, Integer value)
{
    // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room and its error code needs no check.
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    out.append(buffer, end);
}

void AppendTwoDigits(std::string& out, unsigned value)
{
    // Pads to two digits, 7 becoming "07"; of a larger number just the last two digits are kept.
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// "yyyy-MM-ddTHH:mm:ssZ" of the value's own fields, in double quotes; a fraction of a second
// is not written.
void AppendDateTime(std::string& out, const DateTime& value)
{
    out += '"';
    // The year is written in two halves: 2024 gives '2' and '0' from the divisions, then 24
    // through the two-digit helper.
    const unsigned year = static_cast<unsigned>(value.Year());
    out += static_cast<char>('0' + year / 1000 % 10);
    out += static_cast<char>('0' + year / 100 % 10);
    AppendTwoDigits(out, year % 100);
    out += '-';
    AppendTwoDigits(out, static_cast<unsigned>(value.Month()));
    out += '-';
    AppendTwoDigits(out, static_cast<unsigned>(value.Day()));
    out += 'T';
    AppendTwoDigits(out, static_cast<unsigned>(value.Hour()));
    out += ':';
    AppendTwoDigits(out, static_cast<unsigned>(value.Minute()));
    out += ':';
    AppendTwoDigits(out, static_cast<unsigned>(value.Second()));
    // The Z is fixed text and no time zone conversion happens here, so the fields are expected to
    // be in UTC already.
    out += "Z\"";
}

// Units / 10^Scale with exactly Scale fraction digits ("1.50", "-0.005", "12").
void AppendDecimal(std::string& out, const Decimal& value)
{
    const std::int64_t units = value.Units();
    const auto scale = static_cast<std::size_t>(value.Scale());
    // Negating in unsigned arithmetic also works for the smallest int64, whose positive
    // counterpart does not fit the signed type.
    const std::uint64_t magnitude =
        units < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    (void)error;
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    if (units < 0)
        out += '-';
    // Three cases keep the digit count exact. Units 12 with scale 0 give "12"; units -5 with scale
    // 3 give "-", "0.", two filling zeros and "5", so "-0.005"; units 150 with scale 2 split into
    // "1" and "50". A scale equal to the number of digits takes the middle case, 50 with scale 2
    // giving "0.50".
    if (scale == 0)
        out += digits;
    else if (digits.size() <= scale)
    {
        out += "0.";
        out.append(scale - digits.size(), '0');
        out += digits;
    }
    else
    {
        out += digits.substr(0, digits.size() - scale);
        out += '.';
        out += digits.substr(digits.size() - scale);
    }
}

void AppendDouble(std::string& out, double value)
{
    // GraphQL has no literal for these; an explicit null keeps the document valid.
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // double, 0.1 as "0.1" and 2.0 as "2", which fits well within 32 characters. Unlike printf it
    // ignores the locale, so the decimal mark stays a point.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    out.append(buffer, end);
}

void AppendHexEscape(std::string& out, unsigned code)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "\\u00";
    out += hex[(code >> 4) & 0xF];
    out += hex[code & 0xF];
}

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    unsigned minimum;
    unsigned code;
    // The lead byte decides the length. 0xC0 and 0xC1 could start only overlong forms, bytes from
    // 0xF5 up would lie beyond U+10FFFF, and 0x80 to 0xBF are continuation bytes; all of these end
    // in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07;
    }
    else
        return 0;
    // Must precede the loop, which would otherwise read past the end of a text cut off inside a
    // character.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC,
        // the euro sign.
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects what the byte patterns alone let through: overlong forms such as E0 80 80,
    // surrogates such as ED A0 80 (0xD800), and F4 90 80 80, which is 0x110000.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

// ---- criteria -------------------------------------------------------------------------------

struct GraphQlQueryBuilder::State
{
    // Small selections are searched linearly; larger ones keep an open-addressing index from
    // key to position: one array of positions, so a large type's selection costs one allocation
    // for its index rather than one per field.
    static constexpr std::size_t IndexThreshold = 12;
    // Room made at the first criterion when no field list says how many will come.
    static constexpr std::size_t FirstRoom = 8;

    // The criteria by value, in one array: a selection of a type costs one allocation for all
    // its fields.
    std::vector<GraphQlFieldCriteria> entries;
    // Position + 1 of the entry whose key hashes there (0: free); a power of two in size, at
    // least twice the entries, or empty below the threshold.
    std::vector<std::uint32_t> slots;
    // Copies of the names that are no literals; a list, so that no copy ever moves.
    std::forward_list<std::string> names;

    static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // Gives a pointer into entries, valid until the array grows or is cleared.
    GraphQlFieldCriteria* Find(std::string_view key)
    {
        if (slots.empty())
        {
            for (auto& entry : entries)
                if (entry.Key() == key)
                    return &entry;
            return nullptr;
        }
        const std::size_t mask = slots.size() - 1;
        // Linear probing: a collision moves on to the next slot, wrapping at the end through the
        // mask. At least half the slots are free, so the walk always meets a 0 and ends.
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            if (slots[i] == 0)
                return nullptr;
            // Slots hold position + 1 so that 0 can mean free; the subtraction undoes that.
            auto& entry = entries[slots[i] - 1];
            if (entry.Key() == key)
                return &entry;
        }
    }

    // Puts an entry into the first free slot of its probe sequence without comparing keys. The key
    // must not be indexed yet, which Store ensures by looking it up first, and slots must not be
    // empty.
    void Index(std::size_t position)
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = Hash(entries[position].Key()) & mask;
        while (slots[i] != 0)
            i = (i + 1) & mask;
        slots[i] = static_cast<std::uint32_t>(position + 1);
    }

    // Indexes the entry just appended, growing the index when it is due.
    void Added()
    {
        const std::size_t count = entries.size();
        if (count < IndexThreshold)
            return;
        // Keeps the index at most half full. The twelfth entry creates it with bit_ceil(48) = 64
        // slots, which serve up to 32 entries; the 33rd needs 66 and brings a rebuild with 256.
        if (slots.size() >= 2 * count)
        {
            Index(count - 1);
            return;
        }
        // A new size means a new mask, so old slot positions are worthless: everything is zeroed
        // and each entry indexed again.
        slots.assign(std::bit_ceil(4 * count), 0);
        for (std::size_t i = 0; i < count; ++i)
            Index(i);
    }

    // The name as the selection keeps it: a literal as it is, any other text as a copy.
    std::string_view Keep(GraphQlName name)
    {
        if (name.IsStatic() || name.Text().empty())
            return name.Text();
        // The view points at the string inside the new list node. It stays valid until Clear, even
        // after the field that used it has been replaced.
        return names.emplace_front(name.Text());
    }
};

// The chain of types being expanded, from the current one out to the root. Each link lives in the
// stack frame of the IncludeFields call that made it, so it must not be kept beyond that call.
struct GraphQlQueryBuilder::ExpansionPath
{
    const GraphQlBuilderType* Type;
    const ExpansionPath* Outer;

    bool Holds(const GraphQlBuilderType* type) const
    {
        // Compares addresses, so two descriptions of a type count as the same only if they are the
        // same object.
        for (const ExpansionPath* at = this; at; at = at->Outer)
            if (at->Type == type)
                return true;
        return false;
    }
};

std::string GraphQlQueryBuilder::GraphQlFieldCriteria::Build(Formatting formatting, int level,
                                                             std::uint8_t indentationSize) const
{
    std::string out;
    AppendTo(out, formatting, level, indentationSize);
    return out;
}

void GraphQlQueryBuilder::GraphQlFieldCriteria::AppendArguments(std::string& out, Formatting formatting, int level,
                                                                std::uint8_t indentationSize) const
{
    if (_args.empty())
        return;
    const bool indented = formatting == Formatting::Indented;
    // Tracks whether an argument was really written, not merely visited, because omitted ones must
    // leave neither a comma nor a parenthesis. An id of 5 beside an int32 count of 0 gives
    // "(id:5)"; if all are omitted nothing appears, as GraphQL does not allow "()".
    bool any = false;
    for (const auto& [name, value] : _args)
    {
        if (GraphQlQueryHelper::ShouldOmitValue(value))
            continue;
        if (any)
        {
            out += ',';
            if (indented)
                out += ' ';
        }
        else
            out += '(';
        out += name;
        out += ':';
        if (indented)
            out += ' ';
        GraphQlQueryHelper::AppendArgumentValue(out, value, formatting, level, indentationSize);
        any = true;
    }
    if (any)
    {
        out += ')';
        if (indented)
            out += ' ';
    }
}

void GraphQlQueryBuilder::GraphQlFieldCriteria::AppendTo(std::string& out, Formatting formatting, int level,
                                                         std::uint8_t indentationSize) const
{
    // No nested builder means a plain field: blanks in indented form, then name and arguments.
    if (!_object)
    {
        if (formatting == Formatting::Indented)
            AppendBlanks(out, Blanks(level, indentationSize));
        out += FieldName;
        AppendArguments(out, formatting, level, indentationSize);
        return;
    }
    // A field of object type needs a non-empty selection in GraphQL, so one without content is not
    // written at all.
    if (IsEmpty())
        return;
    if (!RequestName.empty())
    {
        // The alias and its colon come before the blanks in indented form; GraphQL ignores the
        // space between the colon and the field name.
        out += RequestName;
        out += ':';
    }
    if (formatting == Formatting::Indented)
    {
        AppendBlanks(out, Blanks(level, indentationSize));
        out += FieldName;
        out += ' ';
    }
    else
        out += FieldName;
    AppendArguments(out, formatting, level, indentationSize);
    // One level deeper for the nested fields, which brings the closing brace back to this field's
    // own depth.
    _object->AppendTo(out, formatting, level + 1, indentationSize);
}


// ---- builder --------------------------------------------------------------------------------

std::string_view GraphQlQueryBuilder::KeyRange::iterator::operator*() const
{
    // Reads through the owner on every access, so the index must still be within the owner's
    // current entries.
    return _owner->_state->entries[_index].Key();
}

GraphQlQueryBuilder::GraphQlQueryBuilder(const GraphQlBuilderType& type)
    : _type(&type), _state(std::make_shared<State>())
{
}

std::string GraphQlQueryBuilder::Build(Formatting formatting, std::uint8_t indentationSize) const
{
    // Level 1 puts the outermost fields one step in and the last closing brace at the margin.
    return Build(formatting, 1, indentationSize);
}

std::string GraphQlQueryBuilder::Build(Formatting formatting, int level, std::uint8_t indentationSize) const
{
    std::string out;
    // The estimate just saves reallocations; a wrong one does not change the text.
    out.reserve(SizeHint(formatting, level, indentationSize));
    AppendTo(out, formatting, level, indentationSize);
    return out;
}

std::size_t GraphQlQueryBuilder::SizeHint(Formatting formatting, int level, std::uint8_t indentationSize) const
{
    // Arguments are not walked: a few bytes each, which the room left over covers.
    constexpr std::size_t perArgument = 16;
    const bool indented = formatting == Formatting::Indented;
    const std::size_t blanks = indented && level > 0 ? static_cast<std::size_t>(Blanks(level, indentationSize)) : 0;
    // Four characters cover the braces, a line break and a space; the blanks stand for the closing
    // line.
    std::size_t size = 4 + blanks;
    for (const auto& criteria : _state->entries)
    {
        // The 2 allows for each field's line break or comma and an alias colon.
        size += blanks + criteria.FieldName.size() + criteria.RequestName.size() + 2 +
                perArgument * criteria._args.size();
        if (criteria._object)
            size += criteria._object->SizeHint(formatting, level + 1, indentationSize);
    }
    return size;
}

void GraphQlQueryBuilder::AppendTo(std::string& out, Formatting formatting, int level,
                                   std::uint8_t indentationSize) const
{
    // Here level is the depth of the fields. With level 1, two blanks per level and a single field
    // id, the indented form is "{", a line break, two blanks, "id", a line break and "}"; the
    // compact form is "{id}".
    const bool indented = formatting == Formatting::Indented;
    if (indented && Prefix().empty())
        out += ' ';
    out += '{';
    bool first = true;
    const long blanks = Blanks(level, indentationSize);
    for (const auto& criteria : _state->entries)
    {
        if (indented)
        {
            // Most lines of a query are a plain field: its line break, blanks and name are
            // two appends, without the calls that an alias, arguments or a selection need.
            if (!criteria._object && criteria._args.empty())
            {
                // The short cut must give the same text as the criteria's own AppendTo does for a
                // field without arguments or selection; a change to one has to be made in both.
                AppendBreakAndBlanks(out, blanks);
                out += criteria.FieldName;
            }
            else
            {
                // The criteria writes its own blanks but no line break, so the break is added
                // here.
                out += '\n';
                criteria.AppendTo(out, formatting, level, indentationSize);
            }
        }
        else if (!criteria.IsEmpty())
        {
            if (!first)
                out += ',';
            criteria.AppendTo(out, formatting, level, indentationSize);
        }
        first = false;
    }
    if (indented)
        AppendBreakAndBlanks(out, Blanks(level - 1, indentationSize));
    out += '}';
}

std::string_view GraphQlQueryBuilder::FirstCriteria() const
{
    // Entries keep the order in which their keys were first stored, so the front is the earliest
    // one; replacing it later does not move it.
    if (_state->entries.empty())
        return {};
    return _state->entries.front().Key();
}

int GraphQlQueryBuilder::CountCriteria() const
{
    return static_cast<int>(_state->entries.size());
}

void GraphQlQueryBuilder::Clear()
{
    // The three go together: entries hold views into names, and slots hold positions in entries.
    // Leftover slots would send Find to entries that are gone.
    _state->entries.clear();
    _state->slots.clear();
    _state->names.clear();
}

const GraphQlQueryBuilder::GraphQlFieldCriteria* GraphQlQueryBuilder::FindCriteria(std::string_view key) const
{
    // The pointer is good until the next change to the selection, since storing a field may move
    // the array.
    return _state->Find(key);
}

void GraphQlQueryBuilder::Store(GraphQlFieldCriteria criteria)
{
    State& state = *_state;
    // A replacement has the same key, so the index stays as it is.
    if (auto* entry = state.Find(criteria.Key()))
    {
        *entry = std::move(criteria);
        return;
    }
    // Applies to the first field alone and leaves a larger reservation by IncludeFields untouched.
    // A type of 3 fields gets room for 3, one of 40 gets 8, and one without listed fields gets 1.
    if (state.entries.capacity() == 0)
        state.entries.reserve(std::clamp<std::size_t>(_type->Fields.size(), 1, State::FirstRoom));
    state.entries.push_back(std::move(criteria));
    // Must follow the push_back, because it indexes the last entry.
    state.Added();
}

void GraphQlQueryBuilder::IncludeScalarField(GraphQlName fieldName, GraphQlArguments args)
{
    // The missing builder is what marks the field as plain when it is written.
    Store(GraphQlFieldCriteria(_state->Keep(fieldName), std::move(args), std::nullopt, {}));
}

void GraphQlQueryBuilder::IncludeObjectField(GraphQlName fieldName, GraphQlQueryBuilder objectFieldQueryBuilder,
                                             GraphQlArguments args, GraphQlName requestName)
{
    // Both names pass through Keep, since the criteria stores views and the caller's text may be
    // gone by the time the query is built.
    Store(GraphQlFieldCriteria(_state->Keep(fieldName), std::move(args), std::move(objectFieldQueryBuilder),
                               _state->Keep(requestName)));
}

void GraphQlQueryBuilder::IncludeFields(std::span<const FieldMetadata> fields)
{
    // The path begins with the builder's own type, so a field leading straight back to it is left
    // out.
    IncludeFields(fields, ExpansionPath{_type, nullptr});
}

void GraphQlQueryBuilder::IncludeFields(std::span<const FieldMetadata> fields, const ExpansionPath& path)
{
    // An upper bound: fields that close a cycle or replace an existing key take no new entry.
    _state->entries.reserve(_state->entries.size() + fields.size());
    for (const auto& field : fields)
    {
        if (!field.QueryBuilderType)
        {
            IncludeScalarField(TableName(field));
            continue;
        }
        // Stops endless recursion. If A has a field of type B and B one of type A, expanding A
        // includes B but leaves out B's field. Only enclosing types count, so a type used by two
        // sibling fields is expanded under both.
        if (path.Holds(field.QueryBuilderType))
            continue;
        GraphQlQueryBuilder child(*field.QueryBuilderType);
        // The child is filled completely before it is moved into this selection. The temporary
        // path link lives until the call returns, which is as long as the recursion needs it.
        child.IncludeFields(child.AllFields(), ExpansionPath{field.QueryBuilderType, &path});
        IncludeObjectField(TableName(field), std::move(child));
    }
}

// ---- input objects --------------------------------------------------------------------------

std::string GraphQlMutationInput::Build(Formatting formatting, int level, std::uint8_t indentationSize) const
{
    std::string out;
    AppendTo(out, formatting, level, indentationSize);
    return out;
}

void GraphQlMutationInput::AppendTo(std::string& out, Formatting formatting, int level,
                                    std::uint8_t indentationSize) const
{
    const bool indented = formatting == Formatting::Indented;
    out += '{';
    if (indented)
        out += '\n';
    bool comma = false;
    const std::size_t count = PropertyCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const InputPropertyInfo property = GetProperty(i);
        // Absent properties are left out rather than written as null, which GraphQL treats as a
        // different thing for input fields.
        if (property.Value.IsAbsent())
            continue;
        // Empty strings are left out too, but a zero is kept, unlike in field arguments: a
        // BalanceParams with Spin 0 and Ticket 3 gives "{spin:0,ticket:3}".
        if (const auto* text = property.Value.As<std::string>(); text && text->empty())
            continue;
        // Indented properties are separated by their line breaks alone, which GraphQL accepts; the
        // compact form needs a comma before each property but the first one written.
        if (indented)
            AppendBlanks(out, Blanks(level, indentationSize));
        else if (comma)
            out += ',';
        out += property.Name;
        out += indented ? ": " : ":";
        GraphQlQueryHelper::AppendArgumentValue(out, property.Value, formatting, level, indentationSize);
        if (indented)
            out += '\n';
        comma = true;
    }
    if (indented)
        AppendBlanks(out, Blanks(level - 1, indentationSize));
    out += '}';
}

// ---- values ---------------------------------------------------------------------------------

namespace GraphQlQueryHelper {

std::string GetIndentation(int level, std::uint8_t indentationSize)
{
    std::string out;
    AppendBlanks(out, Blanks(level, indentationSize));
    return out;
}

bool ShouldOmitValue(const GraphQlValue& value)
{
    if (value.IsAbsent())
        return true;
    // Only an int32 zero counts as unset. An int64 zero, 0.0, false and an empty string are still
    // sent. The rule covers direct field arguments; list elements and input properties do not pass
    // through here.
    const auto* number = value.As<std::int32_t>();
    return number && *number == 0;
}

std::string_view ConvertEnumToString(const GraphQlValue& value)
{
    const auto* member = value.As<GraphQlEnumValue>();
    // Any value that is not an enumeration member gives an empty view.
    return member ? member->WireName : std::string_view{};
}

std::string BuildArgumentValue(const GraphQlValue& value, Formatting formatting, int level,
                               std::uint8_t indentationSize)
{
    std::string out;
    AppendArgumentValue(out, value, formatting, level, indentationSize);
    return out;
}

void AppendStringLiteral(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t i = 0;
    while (i < text.size())
    {
        // The unsigned cast matters where char is signed: bytes from 0x80 up would be negative and
        // pass for ASCII.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            switch (c)
            {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    AppendHexEscape(out, c);
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
        {
            // Writes U+FFFD for a single bad byte and resumes at the next one, so valid text after
            // it survives: a lone E2 followed by "A" gives the replacement character and then "A".
            // The output thus stays valid UTF-8.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.data() + i, length);
        i += length;
    }
    out += '"';
}

void AppendArgumentValue(std::string& out, const GraphQlValue& value, Formatting formatting, int level,
                         std::uint8_t indentationSize)
{
    struct Visitor
    {
        std::string& out;
        Formatting formatting;
        int level;
        std::uint8_t indentationSize;

        // An absent value writes nothing, so callers filter it out before they write a name or
        // comma for it.
        void operator()(std::monostate) const {}
        void operator()(bool v) const { out += v ? "true" : "false"; }
        void operator()(std::int32_t v) const { AppendInteger(out, v); }
        void operator()(std::int64_t v) const { AppendInteger(out, v); }
        void operator()(double v) const { AppendDouble(out, v); }
        void operator()(const Decimal& v) const { AppendDecimal(out, v); }
        void operator()(const std::string& v) const { AppendStringLiteral(out, v); }
        void operator()(const DateTime& v) const { AppendDateTime(out, v); }
        // Enumeration values are bare names in GraphQL; in quotes they would be strings.
        void operator()(const GraphQlEnumValue& v) const { out += v.WireName; }
        void operator()(const GraphQlValue::Input& v) const
        {
            // Two levels deeper than the field that has the argument: at level 1 with two blanks
            // per level, properties stand at 6 blanks and the closing brace at 4. A null input
            // writes nothing.
            if (v)
                v->AppendTo(out, formatting, level + 2, indentationSize);
        }
        void operator()(const GraphQlValue::List& list) const
        {
            out += '[';
            bool any = false;
            for (const auto& element : list)
            {
                // Absent elements vanish and later ones move up, so 1, absent, 3 becomes "[1,3]".
                // Zeros stay, because ShouldOmitValue is not asked here.
                if (element.IsAbsent())
                    continue;
                if (any)
                    out += ',';
                // Recurses through the general function, so lists may hold input objects or
                // further lists.
                AppendArgumentValue(out, element, formatting, level + 1, indentationSize);
                any = true;
            }
            out += ']';
        }
    };
    std::visit(Visitor{out, formatting, level, indentationSize}, value.Get());
}

}  // namespace GraphQlQueryHelper

}  // namespace Lobby::Model::Generated
