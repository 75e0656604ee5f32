/*
 * Keeps an observable copy of each configuration record, with values in private reactive members
 * and read-only accessors over them. Each class passes itself and its record type to
 * ReactiveMirror and pairs its members with string keys in a static table, so one template can
 * serve all of them. ConfigurationReactive is the root, yet its collections hold plain records,
 * not the per-item mirrors declared above it. A new field therefore needs a stored member, an
 * accessor and a table entry.
 */
#pragma once
// Mirrors of the server configuration: boosters, wheel categories and prizes.

#include "server/model/ReactiveMirror.h"
#include "server/model/RecordsConfiguration.h"

#include <optional>
#include <string>
#include <tuple>

namespace Lobby::Model::Generated {

// One booster of the server configuration; its names are converted to upper camel case on reading.
class BoosterReactive final : public ReactiveMirror<BoosterReactive, Generated::Booster> {
public:
    // Only declared here, so code that includes this header calls one compiled constructor instead
    // of expanding the set-up of every property in place.
    BoosterReactive();
    // The base destructor is virtual, so deleting a mirror through a base pointer also tears down
    // the properties of this class. Declaring a destructor also suppresses the implicit move
    // operations, so moving a mirror falls back on copying where the base allows it.
    ~BoosterReactive() override;

    // The optional tells an absent name from an empty one; the bool and int properties of this
    // class have no such absent state. The accessor converts the private property to its read-only
    // interface, so the settable type stays inside the class.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> BoosterName() const { return _boosterName; }
    rx::IReadOnlyReactiveProperty<bool> Enabled() const { return _enabled; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> MinigameKey() const { return _minigameKey; }
    // Kept apart from BoosterName: the two are stored under different keys, and neither accessor
    // falls back on the other when its value is absent.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    rx::IReadOnlyReactiveProperty<int> Tier() const { return _tier; }

    // Static and constexpr, so the table can be read without an instance and at compile time. The
    // deduced return type means the body has to stay visible in the header to code that calls it.
    static constexpr auto MirrorFields()
    {
        // A pointer to member names a field, not a value: applied to two mirrors, the "tier" entry
        // reaches the _tier of each. The pointers are formed inside the class, which lets outside
        // code that holds the table reach private fields.
        return std::tuple{
            MirrorMember("boosterName", &BoosterReactive::_boosterName),
            MirrorMember("enabled", &BoosterReactive::_enabled),
            MirrorMember("id", &BoosterReactive::_id),
            MirrorMember("minigameKey", &BoosterReactive::_minigameKey),
            MirrorMember("name", &BoosterReactive::_name),
            MirrorMember("tier", &BoosterReactive::_tier),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _boosterName;
    rx::ReactiveProperty<bool> _enabled;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _minigameKey;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<int> _tier;
};

// A stored version of the server configuration.
class ConfigVersionReactive final : public ReactiveMirror<ConfigVersionReactive, Generated::ConfigVersion> {
public:
    ConfigVersionReactive();
    ~ConfigVersionReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Attachment() const { return _attachment; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    // Held as text rather than as an enum, so a reader must cope with unfamiliar strings as well
    // as with an absent value.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Status() const { return _status; }

    // Four entries cover the four private properties. A property left out would still compile and
    // keep its accessor, but could not be reached through the table.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("attachment", &ConfigVersionReactive::_attachment),
            MirrorMember("id", &ConfigVersionReactive::_id),
            MirrorMember("name", &ConfigVersionReactive::_name),
            MirrorMember("status", &ConfigVersionReactive::_status),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _attachment;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<std::optional<std::string>> _status;
};

// A rarity class of wheel prizes.
class RarityCategoryReactive final : public ReactiveMirror<RarityCategoryReactive, Generated::RarityCategory> {
public:
    RarityCategoryReactive();
    ~RarityCategoryReactive() override;

    rx::IReadOnlyReactiveProperty<int> Count() const { return _count; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    static constexpr auto MirrorFields()
    {
        // The member types are part of the tuple type, so int and optional string entries share
        // one table without a common base. Code that walks it has to handle each entry type at
        // compile time.
        return std::tuple{
            MirrorMember("count", &RarityCategoryReactive::_count),
            MirrorMember("name", &RarityCategoryReactive::_name),
            MirrorMember("type", &RarityCategoryReactive::_type),
        };
    }

private:
    rx::ReactiveProperty<int> _count;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// The weight by which a wheel type is boosted.
class RouletteBoostReactive final : public ReactiveMirror<RouletteBoostReactive, Generated::RouletteBoost> {
public:
    RouletteBoostReactive();
    ~RouletteBoostReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> RouletteType() const { return _rouletteType; }
    // A bare integer: this class sets no range, so a reader that divides by it or sums it must
    // allow for zero and negative values.
    rx::IReadOnlyReactiveProperty<int> Weight() const { return _weight; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("rouletteType", &RouletteBoostReactive::_rouletteType),
            MirrorMember("weight", &RouletteBoostReactive::_weight),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _rouletteType;
    rx::ReactiveProperty<int> _weight;
};

// A category of wheel prizes and how many a wheel shows.
class WheelsCategoryReactive final : public ReactiveMirror<WheelsCategoryReactive, Generated::WheelsCategory> {
public:
    WheelsCategoryReactive();
    ~WheelsCategoryReactive() override;

    rx::IReadOnlyReactiveProperty<int> Count() const { return _count; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    // The fields match those of RarityCategoryReactive, but the base is tied to a different record
    // type, so the two mirrors are not interchangeable.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("count", &WheelsCategoryReactive::_count),
            MirrorMember("name", &WheelsCategoryReactive::_name),
            MirrorMember("type", &WheelsCategoryReactive::_type),
        };
    }

private:
    rx::ReactiveProperty<int> _count;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// One prize of a roulette wheel; its material is converted to upper camel case on reading.
class WheelsLotReactive final : public ReactiveMirror<WheelsLotReactive, Generated::WheelsLot> {
public:
    WheelsLotReactive();
    ~WheelsLotReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Category() const { return _category; }
    rx::IReadOnlyReactiveProperty<int> Count() const { return _count; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Material() const { return _material; }
    // This accessor hides the record type of the same name inside the class, so that type has to
    // be written Generated::RarityCategory here.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> RarityCategory() const { return _rarityCategory; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }
    // Separate from Id, with its own key and property. Nothing in this class ties the two together
    // or checks either for duplicates, so a lookup must choose one deliberately.
    rx::IReadOnlyReactiveProperty<int> UniqueKey() const { return _uniqueKey; }
    // Not scaled against other lots; a caller that wants a share of the total has to sum the
    // weights over the lots itself.
    rx::IReadOnlyReactiveProperty<int> Weight() const { return _weight; }

    static constexpr auto MirrorFields()
    {
        // Each key is its member's name without the leading underscore, so "uniqueKey" goes with
        // _uniqueKey. Keep both halves of an entry in step when renaming a field.
        return std::tuple{
            MirrorMember("category", &WheelsLotReactive::_category),
            MirrorMember("count", &WheelsLotReactive::_count),
            MirrorMember("id", &WheelsLotReactive::_id),
            MirrorMember("material", &WheelsLotReactive::_material),
            MirrorMember("rarityCategory", &WheelsLotReactive::_rarityCategory),
            MirrorMember("type", &WheelsLotReactive::_type),
            MirrorMember("uniqueKey", &WheelsLotReactive::_uniqueKey),
            MirrorMember("weight", &WheelsLotReactive::_weight),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _category;
    rx::ReactiveProperty<int> _count;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _material;
    rx::ReactiveProperty<std::optional<std::string>> _rarityCategory;
    rx::ReactiveProperty<std::optional<std::string>> _type;
    rx::ReactiveProperty<int> _uniqueKey;
    rx::ReactiveProperty<int> _weight;
};

// The server's game configuration: boosters, wheel categories and prizes.
class ConfigurationReactive final : public ReactiveMirror<ConfigurationReactive, Generated::Configuration> {
public:
    ConfigurationReactive();
    ~ConfigurationReactive() override;

    // The items are Booster records, not BoosterReactive objects, so there is no mirror for each
    // item to observe here. Unlike the properties, collections are handed out by reference, so do
    // not keep that reference longer than the mirror.
    rx::IReadOnlyReactiveCollection<Generated::Booster>& Boosters() const { return _boosters; }
    rx::IReadOnlyReactiveCollection<Generated::ConfigVersion>& ConfigVersions() const { return _configVersions; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // Stays generic JSON, so its shape is not fixed by the type; a reader should check for the
    // kind of value or key it expects.
    rx::IReadOnlyReactiveProperty<JsonToken> InitialData() const { return _initialData; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    // A lot gives its rarity as an optional string, and this class does not match it against these
    // entries. The caller has to handle a string that has no counterpart.
    rx::IReadOnlyReactiveCollection<Generated::RarityCategory>& RarityCategories() const { return _rarityCategories; }
    rx::IReadOnlyReactiveCollection<Generated::RouletteBoost>& RouletteBoosts() const { return _rouletteBoosts; }
    rx::IReadOnlyReactiveProperty<int> UsersCount() const { return _usersCount; }
    rx::IReadOnlyReactiveCollection<Generated::WheelsCategory>& WheelsCategories() const { return _wheelsCategories; }
    rx::IReadOnlyReactiveCollection<Generated::WheelsLot>& WheelsLots() const { return _wheelsLots; }

    static constexpr auto MirrorFields()
    {
        // Collections and single-value properties stand side by side in this table, so code that
        // walks it needs a case for each of the two kinds.
        return std::tuple{
            MirrorMember("boosters", &ConfigurationReactive::_boosters),
            MirrorMember("configVersions", &ConfigurationReactive::_configVersions),
            MirrorMember("id", &ConfigurationReactive::_id),
            MirrorMember("initialData", &ConfigurationReactive::_initialData),
            MirrorMember("name", &ConfigurationReactive::_name),
            MirrorMember("rarityCategories", &ConfigurationReactive::_rarityCategories),
            MirrorMember("rouletteBoosts", &ConfigurationReactive::_rouletteBoosts),
            MirrorMember("usersCount", &ConfigurationReactive::_usersCount),
            MirrorMember("wheelsCategories", &ConfigurationReactive::_wheelsCategories),
            MirrorMember("wheelsLots", &ConfigurationReactive::_wheelsLots),
        };
    }

private:
    rx::ReactiveCollection<Generated::Booster> _boosters;
    rx::ReactiveCollection<Generated::ConfigVersion> _configVersions;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<JsonToken> _initialData;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveCollection<Generated::RarityCategory> _rarityCategories;
    rx::ReactiveCollection<Generated::RouletteBoost> _rouletteBoosts;
    rx::ReactiveProperty<int> _usersCount;
    rx::ReactiveCollection<Generated::WheelsCategory> _wheelsCategories;
    rx::ReactiveCollection<Generated::WheelsLot> _wheelsLots;
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<BoosterReactive, Booster>;
// An extern declaration keeps including files from instantiating the non-inline members
// themselves. A new mirror needs this line and a matching definition in the source file: without
// the definition linking can fail, and without this line each file that uses the members compiles
// its own copy.
extern template class ReactiveMirror<ConfigVersionReactive, ConfigVersion>;
extern template class ReactiveMirror<RarityCategoryReactive, RarityCategory>;
extern template class ReactiveMirror<RouletteBoostReactive, RouletteBoost>;
extern template class ReactiveMirror<WheelsCategoryReactive, WheelsCategory>;
extern template class ReactiveMirror<WheelsLotReactive, WheelsLot>;
extern template class ReactiveMirror<ConfigurationReactive, Configuration>;

} // namespace Lobby::Model::Generated
