/*
 * Holds the shop's data, its entry views and the two components that load and save them.
 * ShopController turns each ItemInfo into a ShopItemController, whose Click reports its index back
 * through a stored handler. UnlockManager keeps its own UnlockInfo records and does not write to
 * the shop's items, so unlocked flags have to be carried over by other code before RefreshState or
 * RefreshEnvState is called.
 */
#pragma once
// RollJump's local cosmetic shop (ball looks and environments) kept in the preference store:
// the selections, the entries already seen, and the unlock records by score.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"

#include <functional>
#include <string>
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
    engine::Ref<engine::GameObject> activeRoot, inactiveRoot;
    std::string activeImage, inactiveImage;
    engine::Ref<engine::GameObject> newRoot, checkRoot;
    // The item's index in its list, handed to onClickHandler.
    int curID = 0;
    std::function<void(int)> onClickHandler;

    void Init(const ItemInfo& info, std::function<void(int)> onClick, int id);
    void Refresh(const ItemInfo& info);
    void SetCurrent(bool isCurrent);
    void OnUnlock();
    // The entry's button.
    void Click()
    {
        // Calling an empty std::function throws, so a click before Init has to be filtered out
        // here.
        if (onClickHandler) onClickHandler(curID);
    }
};

class ShopController : public engine::Component, public MinigameCommons::IDependency {
public:
    // Set in Start, so it is empty until then and users must test it.
    static inline engine::Ref<ShopController> instance;
    static constexpr std::string_view CurSelectedItemKey = "CurSelectedItem";
    static constexpr std::string_view CurSelectedEnvKey = "CurSelectedEnv";
    static constexpr std::string_view CurCoinsKey = "CurCoins";

    std::vector<ItemInfo> items, envItems;
    engine::Ref<engine::Transform> itemsContent, envItemsContent;
    engine::Ref<engine::GameObject> itemTemplate, envItemTemplate;
    engine::Ref<engine::GameObject> alertRoot, envAlertRoot;
    int curSelectedItem = 0, curSelectedEnv = 0, curCoins = 0;
    // Filled in item order; RefreshList relies on matching indexes.
    std::vector<engine::Ref<ShopItemController>> shopItems, envShopItems;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override;

    void OnClick(int id);
    void OnEnvClick(int id);
    void RefreshState();
    void RefreshEnvState();
    void RefreshUnlocks() {}
    bool IsBuilt() const { return _built; }

private:
    int BuildList(std::vector<ItemInfo>& infos, std::string_view selectionKey, engine::Transform* content,
                  engine::GameObject* entryTemplate, std::vector<engine::Ref<ShopItemController>>& entries,
                  void (ShopController::*onClick)(int), engine::GameObject* alert);
    void Select(std::vector<ItemInfo>& infos, std::vector<engine::Ref<ShopItemController>>& entries,
                std::string_view selectionKey, int id, int& selected, engine::GameObject* alert);
    static void RefreshList(const std::vector<ItemInfo>& infos, std::vector<engine::Ref<ShopItemController>>& entries,
                            int selected, engine::GameObject* alert);

    engine::Ref<SnakeMovement> _ball;
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
    // Turns true as the last step of the startup coroutine, after both lists are built and both
    // choices applied.
    bool _built = false;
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
    std::vector<UnlockInfo> ballsUnlocks, backgroundsUnlocks;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override;
    // Takes a record by reference and updates it in place; it should be one from the two lists
    // above, whose curID has been set.
    void OnScoreCheck(UnlockInfo& info);

private:
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
};

} // namespace RollJumpGame
