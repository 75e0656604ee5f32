#include "services/SpriteManager.h"

#include "services/Consts.h"
#include "services/SpritesProvider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include "services/JsonColor.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

using Services::ReadColor;

engine::Sprite* ReadSprite(const json& value)
{
    return value.is_string() ? SpritesProvider::GetFromAtlas(value.get<std::string>()) : nullptr;
}

// Starts from the struct's defaults and hands each field's current value to ReadColor as the
// fallback, so a partial object is enough. Anything but an object, including the null that Member
// returns, gives the plain defaults.
ShopItemCategoryContainerSchema ReadCategory(const json& data)
{
    ShopItemCategoryContainerSchema s;
    if (!data.is_object()) return s;
    s.categoryTitleColor = ReadColor(data, "categoryTitleColor", s.categoryTitleColor);
    s.categoryTitleShadowColor = ReadColor(data, "categoryTitleShadowColor", s.categoryTitleShadowColor);
    s.categoryTitleOutlineColor = ReadColor(data, "categoryTitleOutlineColor", s.categoryTitleOutlineColor);
    s.itemTitleColor = ReadColor(data, "itemTitleColor", s.itemTitleColor);
    s.itemTitleOutlineColor = ReadColor(data, "itemTitleOutlineColor", s.itemTitleOutlineColor);
    s.itemTitleShadowColor = ReadColor(data, "itemTitleShadowColor", s.itemTitleShadowColor);
    s.commentColor = ReadColor(data, "commentColor", s.commentColor);
    s.commentOutlineColor = ReadColor(data, "commentOutlineColor", s.commentOutlineColor);
    s.commentShadowColor = ReadColor(data, "commentShadowColor", s.commentShadowColor);
    s.priceColor = ReadColor(data, "priceColor", s.priceColor);
    s.priceOutlineColor = ReadColor(data, "priceOutlineColor", s.priceOutlineColor);
    s.priceShadowColor = ReadColor(data, "priceShadowColor", s.priceShadowColor);
    // Touched only when the key is present. A value that is not a string, or names no sprite,
    // leaves the mesh null, which selects buttonFallbackColor.
    if (const auto it = data.find("buttonMesh"); it != data.end()) s.buttonMesh = ReadSprite(*it);
    s.buttonFallbackColor = ReadColor(data, "buttonFallbackColor", s.buttonFallbackColor);
    if (const auto it = data.find("backgroundColors"); it != data.end() && it->is_array()) {
        for (std::size_t i = 0; i < s.backgroundColors.size() && i < it->size(); ++i) {
            // Entries match slots by position, and a bad one keeps its slot's default instead of
            // shifting the rest: ["#FF0000", 7, "#00FF00"] sets slots 0 and 2 and leaves 1, 3 and
            // 4 white. Entries past the fifth are ignored.
            if ((*it)[i].is_string())
                s.backgroundColors[i] =
                    engine::ColorUtility::TryParseHtmlString((*it)[i].get<std::string>()).value_or(s.backgroundColors[i]);
        }
    }
    return s;
}

ShopItemIconSchema ReadIcons(const json& data)
{
    ShopItemIconSchema s;
    if (!data.is_object()) return s;
    if (const auto it = data.find("IconImages"); it != data.end() && it->is_array()) {
        for (const json& name : *it) {
            // Names without a sprite are left out, so the list holds no null when it is built.
            // Later images move up: if the second of three is unknown, the third lands at index 1.
            if (engine::Sprite* sprite = ReadSprite(name)) s.IconImages.emplace_back(sprite);
        }
    }
    if (const auto it = data.find("iconCountTiersForNextIconImage"); it != data.end() && it->is_array()) {
        for (const json& tier : *it) {
            // Keeps the order of the file without sorting. 10 is taken, while 10.0 and "10" are
            // skipped.
            if (tier.is_number_integer()) s.iconCountTiersForNextIconImage.push_back(tier.get<int>());
        }
    }
    s.outlineColor = ReadColor(data, "outlineColor", s.outlineColor);
    s.countTextColor = ReadColor(data, "countTextColor", s.countTextColor);
    return s;
}

// Returns a copy, with a null value for a missing key, so the section readers need no separate
// check for absence.
json Member(const json& data, const char* key)
{
    const auto it = data.find(key);
    return it == data.end() ? json() : *it;
}

} // namespace

// The schemes are copied member by member. The scheme map holds pointers into one instance's own
// fields, so a copy needs its maps built anew, which Awake does.
SpriteManager::SpriteManager(const SpriteManager& other) = default;

void SpriteManager::RegisterDefaultPrefab()
{
    if (engine::Resources::IsRegistered(PrefabPath)) return;
    engine::Resources::RegisterPrefab(std::string(PrefabPath), [](engine::GameObject& root) {
        auto* manager = root.AddComponent<SpriteManager>();
        const std::optional<std::string> settings = engine::Resources::LoadText(SettingsPath);
        const SettingsRead read = settings ? manager->LoadSettings(*settings) : SettingsRead::Read;
        if (!settings || read != SettingsRead::Read)
            engine::Log::Error("Sprite manager settings '" + std::string(SettingsPath) + "' cannot be read: " +
                               std::string(settings ? ToString(read) : "the file is missing") + ".");
    });
}

SpriteManager* SpriteManager::Create()
{
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(PrefabPath);
    if (!prefab) {
        engine::Log::Error(std::string(PrefabPath) + " is missing");
        return nullptr;
    }
    engine::GameObject* copy = engine::Object::Instantiate(prefab);
    return copy ? copy->GetComponent<SpriteManager>() : nullptr;
}

std::string_view SpriteManager::ToString(SettingsRead result)
{
    switch (result) {
    case SettingsRead::Read:
        return "read";
    case SettingsRead::NotJson:
        return "not JSON";
    case SettingsRead::NotAnObject:
        return "not a JSON object";
    }
    return "unknown";
}

SpriteManager::SettingsRead SpriteManager::LoadSettings(std::string_view text)
{
    const json settings = json::parse(text, nullptr, false);
    if (settings.is_discarded()) return SettingsRead::NotJson;
    if (!settings.is_object()) return SettingsRead::NotAnObject;
    data.boosterSchema = ReadCategory(Member(settings, "boosterSchema"));
    data.packSchema = ReadCategory(Member(settings, "packSchema"));
    data.ticketsSchema = ReadCategory(Member(settings, "ticketsSchema"));
    data.spinsSchema = ReadCategory(Member(settings, "spinsSchema"));
    data.boosterInvulnerableIconSchema = ReadIcons(Member(settings, "boosterInvulnerableIconSchema"));
    data.boosterDoubleScoreIconSchema = ReadIcons(Member(settings, "boosterDoubleScoreIconSchema"));
    data.boosterTimeSlowIconSchema = ReadIcons(Member(settings, "boosterTimeSlowIconSchema"));
    data.spinsIconSchema = ReadIcons(Member(settings, "spinsIconSchema"));
    data.ticketsIconSchema = ReadIcons(Member(settings, "ticketsIconSchema"));
    data.trainingTicketsIconSchema = ReadIcons(Member(settings, "trainingTicketsIconSchema"));
    if (!run_.iconSchemaDictionary.empty()) FillDictionaries();
    return SettingsRead::Read;
}

void SpriteManager::Awake()
{
    FillDictionaries();
    engine::Object::DontDestroyOnLoad(GetGameObject());
}

void SpriteManager::FillDictionaries()
{
    const std::pair<std::string_view, const ShopItemIconSchema*> entries[] = {
        {Consts::NEW_SHOP_BOOSTER_DOUBLE_SCORE_PARTIAL_NAME, &data.boosterDoubleScoreIconSchema},
        {Consts::NEW_SHOP_ROULETTE_BOOSTER_INVULNERABILTY_PARTIAL_NAME, &data.boosterInvulnerableIconSchema},
        {Consts::NEW_SHOP_BOOSTER_TIMESLOW_PARTIAL_NAME, &data.boosterTimeSlowIconSchema},
        {Consts::SHOP_SPIN_FIELD_NAME, &data.spinsIconSchema},
        {Consts::SHOP_TICKET_FIELD_NAME, &data.ticketsIconSchema},
        {Consts::SHOP_TRAINING_TICKET_FIELD_NAME, &data.trainingTicketsIconSchema},
    };
    run_.iconSchemaDictionary.clear();
    run_.iconTierOneDictionary.clear();
    for (const auto& [key, schema] : entries) {
        run_.iconSchemaDictionary.emplace(std::string(key), schema);
        // A scheme without images has no first sprite (rather than reading past its end).
        run_.iconTierOneDictionary.emplace(std::string(key), schema->IconImages.empty() ? engine::Ref<engine::Sprite>()
                                                                                        : schema->IconImages.front());
    }
}

std::string SpriteManager::GetItemIconSchemaKey(std::string_view name)
{
    // Order decides when several keys match. "training_ticket" contains "ticket", so it has to be
    // tried first, or "training_ticket_5" would come back as "ticket".
    for (std::string_view key : {Consts::SHOP_SPIN_FIELD_NAME, Consts::NEW_SHOP_BOOSTER_DOUBLE_SCORE_PARTIAL_NAME,
                                 Consts::NEW_SHOP_ROULETTE_BOOSTER_INVULNERABILTY_PARTIAL_NAME,
                                 Consts::NEW_SHOP_BOOSTER_TIMESLOW_PARTIAL_NAME, Consts::SHOP_TRAINING_TICKET_FIELD_NAME,
                                 Consts::SHOP_TICKET_FIELD_NAME}) {
        if (name.find(key) != std::string_view::npos) return std::string(key);
    }
    engine::Log::Warning("UNKNOWN KEY");
    return {};
}

const ShopItemIconSchema* SpriteManager::GetShopItemIconSchema(std::string_view keyName) const
{
    const std::string key = GetItemIconSchemaKey(keyName);
    const auto it = run_.iconSchemaDictionary.find(key);
    if (it == run_.iconSchemaDictionary.end()) {
        engine::Log::Error("ERROR --> KEY: '" + std::string(keyName) + "' IS NOT PRESENT IN DICTIONARY");
        return nullptr;
    }
    return it->second;
}

engine::Sprite* SpriteManager::GetIconTierOneSprite(std::string_view key) const
{
    const auto it = run_.iconTierOneDictionary.find(key);
    if (it == run_.iconTierOneDictionary.end()) {
        engine::Log::Error("ERROR --> KEY: '" + std::string(key) + "' IS NOT PRESENT IN DICTIONARY");
        return nullptr;
    }
    return it->second.Get();
}
