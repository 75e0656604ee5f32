#pragma once
// RollJump's local cosmetic shop (ball looks and environments) kept in the preference store:
// the selections, the entries already seen, and the unlock records by score.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/SettingsFile.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace RollJumpGame {

class RollJumpMinigameInstance;
class SnakeMovement;

// The shop's list building singles out UID_Default alone, which makes an item available from the
// start.
enum class UnlockID {
    UID_Default = -1, UID_SmallScoreOnce = 0, UID_MediumScoreOnce = 1, UID_HighScoreOnce = 2, UID_SmallScore = 3,
    UID_MediumScore = 4, UID_HighScore = 5, UID_SmallJumpsOnce = 6, UID_MediumJumpsOnce = 7, UID_HighJumpsOnce = 8,
    UID_SmallJumps = 9, UID_MediumJumps = 10, UID_HighJumps = 11
};

// One shop item. Its index in the list is what gets saved, so inserting or reordering items
// changes what an existing save points to.
struct ItemInfo {
    UnlockID unlockID = UnlockID::UID_Default;
    // Its object name is the entry's seen key.
    engine::Ref<engine::GameObject> ballPrefab;
    std::string ballSprite, lockedBallSprite;
    int ballCost = 100;
    bool isUnlocked = false;
    // Overwritten from the preferences when the list is built; a value set beforehand has no
    // effect.
    bool isShowed = false;
    bool isBall = true;
};

class ShopItemController : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::GameObject> activeRoot, inactiveRoot;
        // The entry's pictures, given by Init.
        std::string activeImage, inactiveImage;
        engine::Ref<engine::GameObject> newRoot, checkRoot;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("activeImage", &Data::activeImage),
                                   JsonMember("inactiveImage", &Data::inactiveImage));
        }
    };
    Data data;

    void Init(const ItemInfo& info, std::function<void(int)> onClick, int id);
    void Refresh(const ItemInfo& info);
    void SetCurrent(bool isCurrent);
    void OnUnlock();
    // The entry's button.
    void Click()
    {
        if (run_.onClickHandler) run_.onClickHandler(run_.curID);
    }

private:
    struct Run {
        int curID = 0;
        std::function<void(int)> onClickHandler;
    };
    engine::Fresh<Run> run_;
};

class ShopController : public engine::Component, public MinigameCommons::IDependency {
public:
    // Set in Start, so it is empty until then and users must test it.
    static inline engine::Ref<ShopController> instance;
    static constexpr std::string_view CurSelectedItemKey = "CurSelectedItem";
    static constexpr std::string_view CurSelectedEnvKey = "CurSelectedEnv";
    static constexpr std::string_view CurCoinsKey = "CurCoins";

    // Scene pieces and looks only: the items come from the game's settings through the builder.
    struct Data {
        // The birds and backgrounds; an entry's unlocked and seen flags change as the player goes.
        std::vector<ItemInfo> items, envItems;
        engine::Ref<engine::Transform> itemsContent, envItemsContent;
        engine::Ref<engine::GameObject> itemTemplate, envItemTemplate;
        engine::Ref<engine::GameObject> alertRoot, envAlertRoot;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override;

    void OnClick(int id);
    void OnEnvClick(int id);
    void RefreshState();
    void RefreshEnvState();
    void RefreshUnlocks() {}
    bool IsBuilt() const { return run_.built; }
    int CurSelectedItem() const { return run_.curSelectedItem; }
    const std::vector<engine::Ref<ShopItemController>>& ShopItems() const { return run_.shopItems; }

private:
    int BuildList(std::vector<ItemInfo>& infos, std::string_view selectionKey, engine::Transform* content,
                  engine::GameObject* entryTemplate, std::vector<engine::Ref<ShopItemController>>& entries,
                  void (ShopController::*onClick)(int), engine::GameObject* alert);
    void Select(std::vector<ItemInfo>& infos, std::vector<engine::Ref<ShopItemController>>& entries,
                std::string_view selectionKey, int id, int& selected, engine::GameObject* alert);
    static void RefreshList(const std::vector<ItemInfo>& infos, std::vector<engine::Ref<ShopItemController>>& entries,
                            int selected, engine::GameObject* alert);

    struct Run {
        int curSelectedItem = 0, curSelectedEnv = 0, curCoins = 0;
        std::vector<engine::Ref<ShopItemController>> shopItems, envShopItems;
        engine::Ref<SnakeMovement> ball;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        bool built = false;
    };
    engine::Fresh<Run> run_;
};

struct UnlockInfo {
    enum class UnlockType { UT_Score = 0, UT_Jump = 1 };
    std::string conditionPrefix;
    int currentValue = 0;
    // Inclusive threshold: a score equal to it unlocks the record.
    int unlockValue = 1;
    bool isUnlocked = false;
    bool isShowed = false;
    // Position in its list, used to form the preference keys; set when UnlockManager loads.
    int curID = 0;
};

class UnlockManager : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<UnlockManager> instance;
    // The unlock conditions of the birds and the backgrounds, with their progress.
    struct Data {
        std::vector<UnlockInfo> ballsUnlocks, backgroundsUnlocks;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override;
    // Takes a record by reference and updates it in place; it should be one from the two lists
    // above, whose curID has been set.
    void OnScoreCheck(UnlockInfo& info);

private:
    struct Run {
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
    };
    engine::Fresh<Run> run_;
};

} // namespace RollJumpGame
