#include "server/model/Records.h"

#include <cstring>

#include "server/model/JsonReader.h"

namespace Lobby::Model::Generated {

namespace {

// The invariant upper and lower case of one byte; bytes outside ASCII stay as they are.
char ToUpperInvariant(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLowerInvariant(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Written into the read's text buffer, which the name then slices (the read text stays as it was,
// unused): texts never change where they lie, as copies of them share the bytes.
void FixName(std::optional<SharedText>& name, JsonReading::Context& context)
{
    if (!name || name->empty()) return;
    const std::string_view text = *name;
    // Most names hold no underscore and start in upper case already: they stay as they are.
    if (text.find('_') == std::string_view::npos && ToUpperInvariant(text[0]) == text[0]) return;
    TextBuffer& texts = context.Texts();
    char* const start = texts.Room(text.size());
    // Pieces never grow (as UnderscoreToCamelCase joins them).
    char* p = start;
    if (text.find('_') == std::string_view::npos) {
        std::memcpy(p, text.data(), text.size());
        *p = ToUpperInvariant(*p);
        p += text.size();
    } else {
        bool pieceStart = true;
        for (const char c : text) {
            if (c == '_') {
                pieceStart = true;
                continue;
            }
            *p++ = pieceStart ? ToUpperInvariant(c) : ToLowerInvariant(c);
            pieceStart = false;
        }
    }
    texts.Advance(static_cast<std::size_t>(p - start));
    name = texts.Cut();
}

} // namespace

std::string ConfigurationFix::UnderscoreToCamelCase(std::string_view name)
{
    std::string result(name);
    if (result.empty()) return result;
    if (name.find('_') == std::string_view::npos) {
        result[0] = ToUpperInvariant(result[0]);
        return result;
    }
    // Every piece between underscores, empty ones included, becomes capitalised and lower
    // case; the pieces are joined without separators.
    result.clear();
    bool pieceStart = true;
    for (const char c : name) {
        if (c == '_') {
            pieceStart = true;
            continue;
        }
        result.push_back(pieceStart ? ToUpperInvariant(c) : ToLowerInvariant(c));
        pieceStart = false;
    }
    return result;
}

void Booster::AfterRead(JsonReading::Context& context)
{
    FixName(MinigameKey, context);
    FixName(Name, context);
    FixName(BoosterName, context);
}

void WheelsLot::AfterRead(JsonReading::Context& context)
{
    FixName(Material, context);
}

bool BoosterEnumerator::Matches(const Booster& booster) const
{
    switch (_test) {
    case Test::Tier: return booster.Tier == _tier;
    case Test::BoosterName: return booster.BoosterName == _name;
    case Test::Name: return booster.Name == _name;
    }
    return false;
}

bool BoosterEnumerator::MoveNext()
{
    while (!_finished) {
        // The list is looked up afresh at every step.
        const auto& boosters = _configuration->Boosters();
        const std::size_t count = boosters ? boosters->size() : 0;
        if (_index >= count) {
            _finished = true;
            break;
        }
        const Booster& candidate = (*boosters)[_index++];
        if (Matches(candidate)) {
            _current = candidate;
            return true;
        }
    }
    return false;
}

BoosterEnumerator Configuration::GetBoostersByTier(int tier) const
{
    return BoosterEnumerator(this, BoosterEnumerator::Test::Tier, tier, std::nullopt);
}

BoosterEnumerator Configuration::GetBoosterByBoosterName(std::optional<std::string> boosterName) const
{
    return BoosterEnumerator(this, BoosterEnumerator::Test::BoosterName, 0, std::move(boosterName));
}

BoosterEnumerator Configuration::GetBoosterByName(std::optional<std::string> boosterName) const
{
    return BoosterEnumerator(this, BoosterEnumerator::Test::Name, 0, std::move(boosterName));
}

int Balance::*Balance::FindCounter(std::string_view jsonName)
{
    for (const auto& counter : BalanceCounters) {
        if (counter.Name == jsonName) return counter.Pointer;
    }
    return nullptr;
}

std::vector<Balance> Balance::ConvertToList() const
{
    std::vector<Balance> list;
    for (const auto& counter : BalanceCounters) {
        const int value = this->*counter.Pointer;
        if (value == 0) continue;
        Balance single;
        single.*counter.Pointer = value;
        list.push_back(single);
    }
    return list;
}

const std::string& InboxMilestone::GetMilestoneRuleType() const
{
    if (!_milestoneRuleType) {
        // A milestone read without a name has no rule type; it answers the empty text.
        const std::string_view name = Name ? std::string_view(*Name) : std::string_view();
        const std::size_t underscore = name.rfind('_');
        _milestoneRuleType = std::string(underscore == std::string_view::npos ? name : name.substr(underscore + 1));
    }
    return *_milestoneRuleType;
}

} // namespace Lobby::Model::Generated
