#pragma once
// The store's look: colour schemes of the four shop categories and the icon schemes of the
// countable items (sprites by count tier), looked up by the shop names of Consts. One persistent
// instance, made from the object template "Prefabs/SpriteManager", whose settings are the data
// file "SpriteManager" (sprites named "Atlas/Sprite").

#include "engine/core/Fresh.h"
#include "frame/Singleton.h"

#include "engine/render/Color.h"
#include "engine/render/Sprite.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ShopItemCategoryContainerSchema {
    engine::Color categoryTitleColor = engine::Color::White();
    engine::Color categoryTitleShadowColor = engine::Color::Black();
    engine::Color categoryTitleOutlineColor = engine::Color::Black();
    engine::Color itemTitleColor = engine::Color::White();
    engine::Color itemTitleOutlineColor = engine::Color::Black();
    engine::Color itemTitleShadowColor = engine::Color::Black();
    engine::Color commentColor = engine::Color::White();
    engine::Color commentOutlineColor = engine::Color::Black();
    engine::Color commentShadowColor = engine::Color::Black();
    engine::Color priceColor = engine::Color::White();
    engine::Color priceOutlineColor = engine::Color::Black();
    engine::Color priceShadowColor = engine::Color::Black();
    engine::Ref<engine::Sprite> buttonMesh; // none: the fall-back colour
    engine::Color buttonFallbackColor = engine::Color::White();
    std::array<engine::Color, 5> backgroundColors{engine::Color::White(), engine::Color::White(), engine::Color::White(),
                                                  engine::Color::White(), engine::Color::White()};
};

struct ShopItemIconSchema {
    // By count tier: the next image from each count of iconCountTiersForNextIconImage on.
    std::vector<engine::Ref<engine::Sprite>> IconImages;
    std::vector<int> iconCountTiersForNextIconImage;
    engine::Color outlineColor = engine::Color::Black();
    engine::Color countTextColor = engine::Color::White();
};

class SpriteManager : public MinigameCommons::Singleton<SpriteManager> {
public:
    static constexpr std::string_view PrefabPath = "Prefabs/SpriteManager";
    static constexpr std::string_view SettingsPath = "SpriteManager";

    SpriteManager() = default;
    SpriteManager(const SpriteManager& other);

    // Registers the template at PrefabPath (a manager with the settings file read) unless one is
    // registered already.
    static void RegisterDefaultPrefab();
    // Instantiates the template (the application root does it once); null without a template.
    static SpriteManager* Create();

    // Fills the schemes from a settings file's text; anything but Read leaves them unchanged.
    enum class SettingsRead { Read, NotJson, NotAnObject };
    static std::string_view ToString(SettingsRead result);
    SettingsRead LoadSettings(std::string_view json);

    // The schemes, as the settings file gives them.
    struct Data {
        ShopItemCategoryContainerSchema boosterSchema, packSchema, ticketsSchema, spinsSchema;
        ShopItemIconSchema boosterInvulnerableIconSchema, boosterDoubleScoreIconSchema, boosterTimeSlowIconSchema,
            spinsIconSchema, ticketsIconSchema, trainingTicketsIconSchema;
    };
    Data data;

    const ShopItemCategoryContainerSchema& BoosterSchema() const { return data.boosterSchema; }
    const ShopItemCategoryContainerSchema& PackSchema() const { return data.packSchema; }
    const ShopItemCategoryContainerSchema& TicketsSchema() const { return data.ticketsSchema; }
    const ShopItemCategoryContainerSchema& SpinsSchema() const { return data.spinsSchema; }
    const ShopItemIconSchema& BoosterInvulnerablityIconSchema() const { return data.boosterInvulnerableIconSchema; }
    const ShopItemIconSchema& BoosterDoubleScoreIconSchema() const { return data.boosterDoubleScoreIconSchema; }
    const ShopItemIconSchema& BoosterTimeSlowIconSchema() const { return data.boosterTimeSlowIconSchema; }
    const ShopItemIconSchema& SpinsIconSchema() const { return data.spinsIconSchema; }
    const ShopItemIconSchema& TicketsIconSchema() const { return data.ticketsIconSchema; }
    const ShopItemIconSchema& TrainingTicketsIconSchema() const { return data.trainingTicketsIconSchema; }

    // The scheme of the key that `keyName` names; null (logged) when it has none.
    const ShopItemIconSchema* GetShopItemIconSchema(std::string_view keyName) const;
    // The first of "spin", "ouble", "nvulnerability", "ime", "training_ticket", "ticket" that the
    // name contains; the empty text (a warning) when none.
    static std::string GetItemIconSchemaKey(std::string_view name);
    // The first sprite of the key's scheme; null (logged) for a key that is not registered, and
    // null for a scheme without images.
    engine::Sprite* GetIconTierOneSprite(std::string_view key) const;

    void Awake() override;

private:
    void FillDictionaries();

    // The look-ups point at the copy's own schemes, filled when it wakes.
    struct Run {
        std::map<std::string, const ShopItemIconSchema*, std::less<>> iconSchemaDictionary{};
        std::map<std::string, engine::Ref<engine::Sprite>, std::less<>> iconTierOneDictionary{};
    };
    engine::Fresh<Run> run_;
};
