#include "lobby/logic/SpecialOffer.h"

#include "engine/core/Log.h"
#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"
#include "evaluator/Value.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Lobby::Logic {

using Model::Generated::DateTime;
using Model::Generated::JsonTree;

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The member of that name, letter case ignored; null when absent.
const JsonTree* Member(const JsonTree& object, std::string_view name)
{
    // A linear scan, needed because the tree's own lookup is case-sensitive. If two keys differ
    // only in letter case, the first in iteration order wins. The callers have already made sure
    // that the tree is an object.
    for (const auto& item : object.items())
        if (EqualsIgnoringCase(item.key(), name))
            return &item.value();
    return nullptr;
}

// Each reader leaves the field alone for an absent or null member and answers false for a
// member of another kind.
bool Read(const JsonTree& object, std::string_view name, std::string& out)
{
    const JsonTree* value = Member(object, name);
    if (!value || value->is_null())
        return true;
    if (!value->is_string())
        return false;
    out = value->get<std::string>();
    return true;
}

// Integers are also taken from whole floats and from numeric strings: 5, 5.0 and "5" all give 5,
// while 5.5 and "5x" fail.
bool Read(const JsonTree& object, std::string_view name, int& out)
{
    const JsonTree* value = Member(object, name);
    if (!value || value->is_null())
        return true;
    if (value->is_number_integer()) {
        // Unsigned values are compared as unsigned first, because one above the 64-bit signed
        // range would wrap when read as int64 and could pass the check. 3000000000 fails here on
        // the int limit.
        if (value->is_number_unsigned() ? value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                        : (value->get<std::int64_t>() > std::numeric_limits<int>::max()
                                           || value->get<std::int64_t>() < std::numeric_limits<int>::min()))
            return false;
        out = static_cast<int>(value->get<std::int64_t>());
        return true;
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // The range check has to precede the cast, since converting an out-of-range double to int
        // is undefined behaviour.
        if (d != std::floor(d) || d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // The end check rejects trailing characters, and an empty string, a leading space or a
        // plus sign fails in from_chars itself. "12abc" still stores 12 in the field before false
        // is returned, so a caller must discard the object after a failure.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
    return false;
}

bool Read(const JsonTree& object, std::string_view name, float& out)
{
    const JsonTree* value = Member(object, name);
    if (!value || value->is_null())
        return true;
    if (!value->is_number())
        return false;
    out = value->get<float>();
    return true;
}

// Strict, unlike the int reader: 0, 1 and "true" are refused.
bool Read(const JsonTree& object, std::string_view name, bool& out)
{
    const JsonTree* value = Member(object, name);
    if (!value || value->is_null())
        return true;
    if (!value->is_boolean())
        return false;
    out = value->get<bool>();
    return true;
}

} // namespace

bool SpecialOffer::CheckPlace(std::string_view place) const
{
    // The split list is built on the first call and kept, so a later change of _triggerPlace would
    // go unnoticed. An empty _triggerPlace gives an empty list, which matches no place, not even
    // an empty one.
    if (!_triggerPlacesSplitted) {
        std::vector<std::string> parts;
        if (!_triggerPlace.empty()) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t space = _triggerPlace.find(' ', start);
                // For the last part space is npos, and the huge count that results is cut by
                // substr to the rest of the text. "a b" gives "a" and "b"; two spaces in a row
                // give an empty part between them.
                parts.push_back(_triggerPlace.substr(start, space - start));
                if (space == std::string::npos)
                    break;
                start = space + 1;
            }
        }
        _triggerPlacesSplitted = std::move(parts);
    }
    for (const std::string& part : *_triggerPlacesSplitted)
        if (part == place)
            return true;
    return false;
}

std::optional<SpecialOffer> SpecialOffer::FromJson(std::string_view text)
{
    // With exceptions turned off, malformed text gives a discarded tree instead of a throw.
    const JsonTree json = JsonTree::parse(text, nullptr, false);
    return json.is_discarded() ? std::nullopt : FromTree(json);
}

std::optional<SpecialOffer> SpecialOffer::FromTree(const JsonTree& json)
{
    if (!json.is_object())
        return std::nullopt;
    SpecialOffer offer;
    // The chain stops at the first member that fails. Absent members keep the value of a
    // default-constructed offer, so an empty object still yields an offer.
    const bool read = Read(json, "Priority", offer.Priority) && Read(json, "Name", offer.Name)
        && Read(json, "Condition", offer.Condition) && Read(json, "Timeout", offer.Timeout)
        && Read(json, "Duration", offer.Duration) && Read(json, "ShopVisual", offer.ShopVisual)
        && Read(json, "PopupVisual", offer.PopupVisual) && Read(json, "ButtonVisual", offer.ButtonVisual)
        && Read(json, "Uid", offer.Uid) && Read(json, "DiscountSize", offer.DiscountSize)
        && Read(json, "OneTimeOffer", offer.OneTimeOffer) && Read(json, "TriggerPlace", offer._triggerPlace);
    if (!read)
        return std::nullopt;
    return offer;
}

// The keys are the ones FromTree looks up, so the two must change together. The trigger place is
// written as the original text, not as the split list.
JsonTree SpecialOffer::ToJson() const
{
    return JsonTree{{"Priority", Priority},         {"Name", Name},
                    {"Condition", Condition},       {"Timeout", Timeout},
                    {"Duration", Duration},         {"ShopVisual", ShopVisual},
                    {"PopupVisual", PopupVisual},   {"ButtonVisual", ButtonVisual},
                    {"Uid", Uid},                   {"DiscountSize", DiscountSize},
                    {"OneTimeOffer", OneTimeOffer}, {"TriggerPlace", _triggerPlace}};
}

// EndTime reads the member Offer, because the parameter has been moved from by then. Members are
// initialised in declaration order, so Offer must be declared before EndTime. Duration counts
// seconds: 3600 ends the offer one hour after its start.
ActiveSpecialOffer::ActiveSpecialOffer(SpecialOffer offer, DateTime startTime, std::string triggerPlace)
    : Offer(std::move(offer)), StartTime(startTime),
      EndTime(startTime + std::chrono::seconds(Offer.Duration)), TriggerPlace(std::move(triggerPlace))
{
}

std::string ActiveSpecialOffer::ToJson() const
{
    const JsonTree json{{"Offer", Offer.ToJson()},
                        {"StartTime", StartTime.ToString()},
                        {"EndTime", EndTime.ToString()},
                        {"TriggerPlace", TriggerPlace}};
    // The replace handler substitutes invalid UTF-8 in a string, where the default handler would
    // throw. An indent of -1 gives a single compact line.
    return json.dump(-1, ' ', false, JsonTree::error_handler_t::replace);
}

std::optional<ActiveSpecialOffer> ActiveSpecialOffer::FromJson(std::string_view text)
{
    const JsonTree json = JsonTree::parse(text, nullptr, false);
    // A discarded tree is no object either, so this check covers malformed text too.
    if (!json.is_object())
        return std::nullopt;
    const JsonTree* offer = Member(json, "Offer");
    std::optional<SpecialOffer> read = offer ? SpecialOffer::FromTree(*offer) : std::nullopt;
    if (!read)
        return std::nullopt;
    std::string start, end;
    ActiveSpecialOffer active;
    if (!Read(json, "StartTime", start) || !Read(json, "EndTime", end) || !Read(json, "TriggerPlace", active.TriggerPlace))
        return std::nullopt;
    const std::optional<DateTime> startTime = DateTime::Parse(start);
    const std::optional<DateTime> endTime = DateTime::Parse(end);
    if (!startTime || !endTime)
        return std::nullopt;
    active.Offer = std::move(*read);
    active.StartTime = *startTime;
    // The stored end is taken as it is, not worked out again from Duration, so an offer keeps the
    // end it was saved with.
    active.EndTime = *endTime;
    return active;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Stand-ins for the three names while the text is taken apart; they cannot occur in a
// condition that is compiled, nor be part of a name.
constexpr char TrainingTicketsMark = '\x01';
constexpr char TicketsMark = '\x02';
constexpr char SpinsMark = '\x03';
constexpr std::string_view TrainingTicketsName = "TrainingTickets";
constexpr std::string_view TicketsName = "Tickets";
constexpr std::string_view SpinsName = "Spins";

// The search resumes behind the inserted text, so a replacement is never scanned again. `what`
// must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

void RemoveSpaces(std::string& text)
{
    std::erase(text, ' ');
}

bool IsMark(char c) { return c == TrainingTicketsMark || c == TicketsMark || c == SpinsMark; }

// Characters next to which a number and a variable read alike: operators and brackets. A name
// next to anything else ("Tickets5", "x.Spins", "Spins(1)") could read otherwise.
bool SafeBefore(char c) { return std::string_view("(!<>=&|+-*/%^~?:,").find(c) != std::string_view::npos; }
bool SafeAfter(char c) { return std::string_view(")!<>=&|+-*/%^?:,").find(c) != std::string_view::npos; }

// The condition with the names as variables, or empty when it may not read as the text with the
// numbers written in would.
std::string MakeTemplate(std::string_view condition)
{
    std::string text(condition);
    // A mark already in the condition could not be told from one put in below, so such text gets
    // no template.
    for (char c : text)
        if (IsMark(c))
            return {};
    // The longest name goes first because it contains "Tickets"; the other way round,
    // "TrainingTickets" would become "Training" followed by a mark.
    ReplaceAll(text, TrainingTicketsName, std::string_view(&TrainingTicketsMark, 1));
    ReplaceAll(text, TicketsName, std::string_view(&TicketsMark, 1));
    ReplaceAll(text, SpinsName, std::string_view(&SpinsMark, 1));
    // Spaces go only after the names are marked, the same order as in Substituted, so both routes
    // see the same names.
    RemoveSpaces(text);
    // A name that only the dropped spaces made ("Tic kets") is no balance in the text's reading.
    if (text.find(TicketsName) != std::string::npos || text.find(SpinsName) != std::string::npos)
        return {};
    // An assignment would write into the balances the other conditions read.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=')
            continue;
        // Either half of "==" passes through its neighbour, and "<=", ">=" and "!=" pass through
        // the character before. "Spins=5" has neither, so it gets no template.
        const bool comparison = (i + 1 < text.size() && text[i + 1] == '=')
            || (i > 0 && std::string_view("<>!=").find(text[i - 1]) != std::string_view::npos);
        if (!comparison)
            return {};
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsMark(c)) {
            out.push_back(c);
            continue;
        }
        // A name at either end of the text needs no neighbour there. "Tickets>5&&Spins<3" passes,
        // whereas "Training Tickets" is refused, since after the spaces are gone a letter stands
        // before the mark.
        if ((i > 0 && !SafeBefore(text[i - 1])) || (i + 1 < text.size() && !SafeAfter(text[i + 1])))
            return {};
        out += c == TrainingTicketsMark ? TrainingTicketsName : (c == TicketsMark ? TicketsName : SpinsName);
    }
    return out;
}

// Only a boolean result counts, so a condition that yields a number, even 1, is not met.
bool IsTrue(const evaluator::Value& value)
{
    return value.Is<bool>() && value.Get<bool>();
}

} // namespace

// Conditions hold pointers to these three instances, so one Set reaches all conditions built with
// the same OfferVariables.
OfferVariables::OfferVariables()
    : TrainingTickets(std::make_shared<evaluator::MPVariableInstance>(evaluator::Value(std::int32_t{0}))),
      Tickets(std::make_shared<evaluator::MPVariableInstance>(evaluator::Value(std::int32_t{0}))),
      Spins(std::make_shared<evaluator::MPVariableInstance>(evaluator::Value(std::int32_t{0})))
{
}

void OfferVariables::Set(const OfferBalances& balances)
{
    // Unchanged balances cost no assignment. This relies on nothing else writing to the variables,
    // which is why MakeTemplate refuses assignments. Before the first call _assigned is empty, so
    // even zero balances are assigned then.
    if (_assigned && _assigned->TrainingTickets == balances.TrainingTickets && _assigned->Tickets == balances.Tickets
        && _assigned->Spins == balances.Spins)
        return;
    TrainingTickets->Assign(evaluator::Value(balances.TrainingTickets));
    Tickets->Assign(evaluator::Value(balances.Tickets));
    Spins->Assign(evaluator::Value(balances.Spins));
    _assigned = balances;
}

OfferCondition::OfferCondition(std::string condition, std::shared_ptr<OfferVariables> variables)
    : _condition(std::move(condition)), _variables(std::move(variables))
{
    _template = MakeTemplate(_condition);
    // Without a template _compiled stays null, which sends Evaluate to the substituted text. An
    // empty condition ends up here too.
    if (_template.empty())
        return;
    if (!_variables)
        _variables = std::make_shared<OfferVariables>();
    _compiled = std::make_unique<evaluator::Expression>();
    // The names are bound to the variable instances rather than to numbers, so balances set later
    // are seen without binding again.
    auto& names = _compiled->FindDataType<evaluator::MPVariable>().front()->Variables();
    names[u"TrainingTickets"] = _variables->TrainingTickets;
    names[u"Tickets"] = _variables->Tickets;
    names[u"Spins"] = _variables->Spins;
}

// Defined here, where evaluator::Expression is a complete type, as destroying or replacing the
// owned expression requires.
OfferCondition::~OfferCondition() = default;
OfferCondition::OfferCondition(OfferCondition&&) noexcept = default;
OfferCondition& OfferCondition::operator=(OfferCondition&&) noexcept = default;

std::string OfferCondition::Substituted(std::string_view condition, const OfferBalances& balances)
{
    std::string text(condition);
    // The longest name first, as in MakeTemplate. With 5 training tickets and 0 spins,
    // "TrainingTickets > 2 && Spins == 0" becomes "5>2&&0==0".
    ReplaceAll(text, TrainingTicketsName, std::to_string(balances.TrainingTickets));
    ReplaceAll(text, TicketsName, std::to_string(balances.Tickets));
    ReplaceAll(text, SpinsName, std::to_string(balances.Spins));
    RemoveSpaces(text);
    return text;
}

bool OfferCondition::IsMet(const OfferBalances& balances)
{
    try {
        return Evaluate(balances);
    } catch (...) {
        // Whatever the evaluator throws (a parse error, an overflow, a division by zero): not met.
        WNX_LOG_SWALLOWED();
        return false;
    }
}

bool OfferCondition::Evaluate(const OfferBalances& balances)
{
    // A negative number written in reads as a minus sign before it ("5--3"), unlike a variable.
    const bool negative = balances.TrainingTickets < 0 || balances.Tickets < 0 || balances.Spins < 0;
    // A temporary expression parses the full text on each such call. It touches neither the shared
    // variables nor _recorded, so a later call without negative balances can still use the
    // compiled form.
    if (!_compiled || negative)
        return IsTrue(evaluator::Expression().Evaluate(Substituted(_condition, balances)));
    // Needed before both evaluations below, since another condition sharing the variables may have
    // set different balances.
    _variables->Set(balances);
    if (_recorded)
        return IsTrue(_compiled->Evaluate());
    // Recorded only once a whole evaluation has run; one that throws is tried again next time.
    const bool met = IsTrue(_compiled->Evaluate(_template));
    _recorded = true;
    return met;
}

// ---------------------------------------------------------------------------------------------

std::string FormatGeneralDateTime(DateTime time)
{
    // The result takes 19 characters for a four-digit year, the layout ParseGeneralDateTime
    // expects. Fractions of a second are not written.
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", time.Month(), time.Day(), time.Year(),
                  time.Hour(), time.Minute(), time.Second());
    return text;
}

std::optional<DateTime> ParseGeneralDateTime(std::string_view text)
{
    // MM/dd/yyyy HH:mm:ss, each field of exactly its width.
    static constexpr std::array<std::pair<std::size_t, std::size_t>, 6> Fields{
        {{0, 2}, {3, 2}, {6, 4}, {11, 2}, {14, 2}, {17, 2}}};
    // The length is compared first, so the indexed reads after it stay within the text.
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    std::array<int, 6> values{};
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        const char* begin = text.data() + Fields[i].first;
        const char* end = begin + Fields[i].second;
        // Digits are checked by hand because from_chars would accept a minus sign or stop early at
        // a stray character. After this check at most four digits remain, so the conversion below
        // cannot fail and its result is not examined.
        for (const char* c = begin; c != end; ++c)
            if (*c < '0' || *c > '9')
                return std::nullopt;
        std::from_chars(begin, end, values[i]);
    }
    // The fields are stored in text order, month, day, year, and are reordered here to put the
    // year first. Ranges, such as a month of 13, are not checked before this call.
    return DateTime::FromParts(values[2], values[0], values[1], values[3], values[4], values[5]);
}

} // namespace Lobby::Logic
