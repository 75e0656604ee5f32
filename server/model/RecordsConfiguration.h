#pragma once
// The server configuration records, the name fix-up run after reading them, and the booster look-ups.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "server/model/JsonValue.h"

namespace Lobby::Model::Generated {

// One booster of the server configuration; its names are converted to upper camel case on reading.
struct Booster {
    std::optional<SharedText> BoosterName;
    bool Enabled = false;
    int Id = 0;
    std::optional<SharedText> MinigameKey;
    std::optional<SharedText> Name;
    int Tier = 0;

    // Booster and minigame names arrive in snake case; the game compares the converted form.
    void AfterRead(JsonReading::Context& context);

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("boosterName", &Booster::BoosterName),
            JsonMember("enabled", &Booster::Enabled),
            JsonMember("id", &Booster::Id),
            JsonMember("minigameKey", &Booster::MinigameKey),
            JsonMember("name", &Booster::Name),
            JsonMember("tier", &Booster::Tier),
        };
    }
};

// A stored version of the server configuration.
struct ConfigVersion {
    std::optional<SharedText> Attachment;
    int Id = 0;
    std::optional<SharedText> Name;
    std::optional<SharedText> Status;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("attachment", &ConfigVersion::Attachment),
            JsonMember("id", &ConfigVersion::Id),
            JsonMember("name", &ConfigVersion::Name),
            JsonMember("status", &ConfigVersion::Status),
        };
    }
};

// A rarity class of wheel prizes.
struct RarityCategory {
    int Count = 0;
    std::optional<SharedText> Name;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("count", &RarityCategory::Count),
            JsonMember("name", &RarityCategory::Name),
            JsonMember("type", &RarityCategory::Type),
        };
    }
};

// The weight by which a wheel type is boosted.
struct RouletteBoost {
    std::optional<SharedText> RouletteType;
    int Weight = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("rouletteType", &RouletteBoost::RouletteType),
            JsonMember("weight", &RouletteBoost::Weight),
        };
    }
};

// A category of wheel prizes and how many a wheel shows.
struct WheelsCategory {
    int Count = 0;
    std::optional<SharedText> Name;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("count", &WheelsCategory::Count),
            JsonMember("name", &WheelsCategory::Name),
            JsonMember("type", &WheelsCategory::Type),
        };
    }
};

// One prize of a roulette wheel; its material is converted to upper camel case on reading.
struct WheelsLot {
    std::optional<SharedText> Category;
    int Count = 0;
    int Id = 0;
    std::optional<SharedText> Material;
    std::optional<SharedText> RarityCategory;
    std::optional<SharedText> Type;
    int UniqueKey = 0;
    int Weight = 0;

    // The material (a booster name for booster prizes) arrives in snake case.
    void AfterRead(JsonReading::Context& context);

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("category", &WheelsLot::Category),
            JsonMember("count", &WheelsLot::Count),
            JsonMember("id", &WheelsLot::Id),
            JsonMember("material", &WheelsLot::Material),
            JsonMember("rarityCategory", &WheelsLot::RarityCategory),
            JsonMember("type", &WheelsLot::Type),
            JsonMember("uniqueKey", &WheelsLot::UniqueKey),
            JsonMember("weight", &WheelsLot::Weight),
        };
    }
};

class Configuration;

// The server's snake-case names turned into upper camel case: tray_game and TRAY_GAME give
// TrayGame, trayGame gives TrayGame (inner capitals survive only without underscores).
struct ConfigurationFix {
    static std::string UnderscoreToCamelCase(std::string_view name);
};

// Steps through the boosters of a configuration that pass one test, reading the live list at
// every step: a list replaced while stepping is seen from the next step on. Once the end is
// reached it stays there. The configuration must outlive the enumerator.
class BoosterEnumerator {
public:
    // Moves to the next matching booster; false at the end.
    bool MoveNext();
    // The booster MoveNext stopped at (a copy, so it stays valid when the list changes).
    const Booster& Current() const { return _current; }

    // Range-for over what is left of the sequence.
    class Iterator {
    public:
        using value_type = Booster;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(BoosterEnumerator* owner) : _owner(owner) {}
        const Booster& operator*() const { return _owner->Current(); }
        const Booster* operator->() const { return &_owner->Current(); }
        Iterator& operator++()
        {
            if (!_owner->MoveNext()) _owner = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return _owner == other._owner; }

    private:
        BoosterEnumerator* _owner = nullptr;
    };
    Iterator begin() { return MoveNext() ? Iterator(this) : Iterator(); }
    Iterator end() { return Iterator(); }

private:
    friend class Configuration;
    enum class Test { Tier, BoosterName, Name };
    BoosterEnumerator(const Configuration* configuration, Test test, int tier, std::optional<std::string> name)
        : _configuration(configuration), _test(test), _tier(tier), _name(std::move(name))
    {
    }
    bool Matches(const Booster& booster) const;

    const Configuration* _configuration;
    Test _test;
    int _tier;
    std::optional<std::string> _name;
    std::size_t _index = 0;
    bool _finished = false;
    Booster _current;
};

// The server's game configuration: boosters, wheel categories and prizes.
class Configuration {
public:
    int Id = 0;
    std::optional<JsonValue> InitialData;
    std::optional<SharedText> Name;
    int UsersCount = 0;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::Booster>>& Boosters() const { return _boosters; }
    const std::optional<std::vector<Generated::ConfigVersion>>& ConfigVersions() const { return _configVersions; }
    const std::optional<std::vector<Generated::RarityCategory>>& RarityCategories() const { return _rarityCategories; }
    const std::optional<std::vector<Generated::RouletteBoost>>& RouletteBoosts() const { return _rouletteBoosts; }
    const std::optional<std::vector<Generated::WheelsCategory>>& WheelsCategories() const { return _wheelsCategories; }
    const std::optional<std::vector<Generated::WheelsLot>>& WheelsLots() const { return _wheelsLots; }

    // Lazy look-ups over the booster list, in list order (see BoosterEnumerator).
    BoosterEnumerator GetBoostersByTier(int tier) const;
    // Exact, case-sensitive match; an absent name matches only boosters without one.
    BoosterEnumerator GetBoosterByBoosterName(std::optional<std::string> boosterName) const;
    BoosterEnumerator GetBoosterByName(std::optional<std::string> boosterName) const;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("boosters", &Configuration::_boosters),
            JsonMember("configVersions", &Configuration::_configVersions),
            JsonMember("id", &Configuration::Id),
            JsonMember("initialData", &Configuration::InitialData),
            JsonMember("name", &Configuration::Name),
            JsonMember("rarityCategories", &Configuration::_rarityCategories),
            JsonMember("rouletteBoosts", &Configuration::_rouletteBoosts),
            JsonMember("usersCount", &Configuration::UsersCount),
            JsonMember("wheelsCategories", &Configuration::_wheelsCategories),
            JsonMember("wheelsLots", &Configuration::_wheelsLots),
        };
    }

private:
    std::optional<std::vector<Generated::Booster>> _boosters;
    std::optional<std::vector<Generated::ConfigVersion>> _configVersions;
    std::optional<std::vector<Generated::RarityCategory>> _rarityCategories;
    std::optional<std::vector<Generated::RouletteBoost>> _rouletteBoosts;
    std::optional<std::vector<Generated::WheelsCategory>> _wheelsCategories;
    std::optional<std::vector<Generated::WheelsLot>> _wheelsLots;
};

} // namespace Lobby::Model::Generated
