#include "server/model/Records.h"

namespace Lobby::Model::Generated {

namespace {

// The invariant upper and lower case of one byte; bytes outside ASCII stay as they are.
char ToUpperInvariant(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLowerInvariant(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void FixName(std::optional<std::string>& name)
{
    if (!name) return;
    // Most names hold no underscore: their first letter is raised where they lie.
    if (name->find('_') == std::string::npos) {
        if (!name->empty()) (*name)[0] = ToUpperInvariant((*name)[0]);
        return;
    }
    // Pieces never grow, so they are joined where they lie too (as UnderscoreToCamelCase joins them).
    std::string& text = *name;
    std::size_t written = 0;
    bool pieceStart = true;
    for (const char c : text) {
        if (c == '_') {
            pieceStart = true;
            continue;
        }
        text[written++] = pieceStart ? ToUpperInvariant(c) : ToLowerInvariant(c);
        pieceStart = false;
    }
    text.resize(written);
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

void Booster::AfterRead()
{
    FixName(MinigameKey);
    FixName(Name);
    FixName(BoosterName);
}

void WheelsLot::AfterRead() { FixName(Material); }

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
