#pragma once
// Icons by name from the sprite atlases of the resource folder ("Atlases/" + atlas name): an atlas
// registered as a resource asset, else the atlas data file, which either cuts a texture file into
// named rects or describes each sprite as a colour and a size (drawn into a generated texture).
// Atlases are loaded on first use and kept for the run (also a name that found nothing), until
// engine::Engine::Reset.

#include "engine/render/Sprite.h"

#include <string>
#include <string_view>
#include <vector>

class SpritesProvider {
public:
    static constexpr std::string_view AtlasesFolder = "Atlases";

    // Null when the atlas cannot be found or read.
    static engine::SpriteAtlas* GetAtlas(std::string_view name);
    static engine::Sprite* GetFromAtlas(std::string_view atlasName, std::string_view spriteName);
    // "Atlas/Sprite" with exactly one "/"; null otherwise.
    static engine::Sprite* GetFromAtlas(std::string_view complexName);

    static engine::Sprite* GetMinigameIcon(std::string_view minigameName);
    static engine::Sprite* GetLanguage(std::string_view name);
    static engine::Sprite* GetRouletteMaterialBorder(std::string_view materialCategory);
    static engine::Sprite* GetBoosterIcon(std::string_view minigameName, std::string_view boosterName);
    static engine::Sprite* GetBoosterActvationButtonIcon(std::string_view minigameName, std::string_view boosterName);
    static engine::Sprite* GetBoosterActvationButtonBackIcon(std::string_view minigameName, std::string_view boosterName);
    static engine::Sprite* GetMaterialIcon(std::string_view material);
    static engine::Sprite* GetUIIcon(std::string_view spriteName);
    static engine::Sprite* GetTutorialIcon(std::string_view spriteName);
    // Any shop item record with an `ImagePath` (text or optional text).
    template <class ShopItemRecord>
    static engine::Sprite* GetShopIcon(const ShopItemRecord& shopItem)
    {
        if constexpr (requires { shopItem.ImagePath.has_value(); })
            return GetFromAtlas("ShopItems", shopItem.ImagePath ? std::string_view(*shopItem.ImagePath) : std::string_view());
        else
            return GetFromAtlas("ShopItems", std::string_view(shopItem.ImagePath));
    }

    // Registers each atlas (owned by the caller) under its name less "_low", unless that name is
    // registered already.
    static void AtlasPackDownloaded(const std::vector<engine::SpriteAtlas*>& atlases);

    // Reads an atlas data file's text into an atlas named `name`; null (with `error` set) when it
    // is not one. The atlas owns its sprites and their texture.
    static std::unique_ptr<engine::SpriteAtlas> ReadAtlas(std::string_view name, std::string_view json, std::string* error = nullptr);
};
