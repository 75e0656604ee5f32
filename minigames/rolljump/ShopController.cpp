#include "minigames/rolljump/ShopController.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/SnakeMovement.h"

#include <algorithm>

namespace RollJumpGame {

using engine::PlayerPrefs;

namespace {
// Gives an empty string for an item without a prefab, so callers test for that before writing a
// preference. Two items whose prefabs have the same name share one seen flag.
std::string SeenKey(const ItemInfo& info) { return info.ballPrefab ? info.ballPrefab->Name() : std::string(); }
void Show(const engine::Ref<engine::GameObject>& go, bool on)
{
    if (go) go->SetActive(on);
}
} // namespace

void ShopItemController::Init(const ItemInfo& info, std::function<void(int)> onClick, int id)
{
    Refresh(info);
    data.activeImage = info.ballSprite;
    data.inactiveImage = info.lockedBallSprite;
    run_.curID = id;
    run_.onClickHandler = std::move(onClick);
}

void ShopItemController::Refresh(const ItemInfo& info)
{
    Show(data.activeRoot, info.isUnlocked);
    Show(data.inactiveRoot, !info.isUnlocked);
    Show(data.newRoot, !info.isShowed);
}

void ShopItemController::SetCurrent(bool isCurrent)
{
    Show(data.checkRoot, isCurrent);
}

void ShopItemController::OnUnlock()
{
    Show(data.activeRoot, true);
    Show(data.inactiveRoot, false);
}

void ShopController::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.ball = container->GetService<SnakeMovement>();
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
}

void ShopController::Start()
{
    instance = this;
    StartCoroutine([](ShopController* self) -> engine::Routine {
        co_await engine::WaitForEndOfFrame();
        self->run_.curSelectedItem = self->BuildList(
            self->data.items, CurSelectedItemKey, self->data.itemsContent.Get(), self->data.itemTemplate.Get(),
            self->run_.shopItems, &ShopController::OnClick, self->data.alertRoot.Get());
        self->run_.curCoins = PlayerPrefs::GetInt(CurCoinsKey, 0);
        if (self->run_.ball) self->run_.ball->SetSkin(self->run_.curSelectedItem, true);
        self->run_.curSelectedEnv = self->BuildList(
            self->data.envItems, CurSelectedEnvKey, self->data.envItemsContent.Get(), self->data.envItemTemplate.Get(),
            self->run_.envShopItems, &ShopController::OnEnvClick, self->data.envAlertRoot.Get());
        if (EnvironmentController* env = EnvironmentController::instance.Get()) env->SetEnv(self->run_.curSelectedEnv);
        self->run_.built = true;
    }(this));
}

// Loads saved state into infos, makes one view per item and returns the index to select. It does
// not apply the choice; the caller does that with the returned index.
int ShopController::BuildList(std::vector<ItemInfo>& infos, std::string_view selectionKey, engine::Transform* content,
                              engine::GameObject* entryTemplate, std::vector<engine::Ref<ShopItemController>>& entries,
                              void (ShopController::*onClick)(int), engine::GameObject* alert)
{
    // On the first run the first item is saved as the choice and marked seen, so the default look
    // does not raise the alert.
    if (!PlayerPrefs::HasKey(selectionKey)) {
        PlayerPrefs::SetInt(selectionKey, 0);
        if (!infos.empty() && !SeenKey(infos.front()).empty()) PlayerPrefs::SetInt(SeenKey(infos.front()), 1);
    }
    int selected = PlayerPrefs::GetInt(selectionKey, 0);
    // A stored choice beyond the list (or below it) shows the first entry; the stored value stays.
    if (selected < 0 || std::size_t(selected) >= infos.size()) selected = 0;
    entries.clear();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        ItemInfo& info = infos[i];
        // Default items are opened whatever their data says; for the others isUnlocked stays as it
        // was set in the list.
        if (info.unlockID == UnlockID::UID_Default) info.isUnlocked = true;
        const std::string key = SeenKey(info);
        // The presence of the key means seen, whatever its value. An item with an empty key counts
        // as unseen at each build.
        info.isShowed = !key.empty() && PlayerPrefs::HasKey(key);
        ShopItemController* entry = nullptr;
        if (entryTemplate) {
            engine::GameObject* copy = engine::Object::Instantiate(entryTemplate, content, false);
            copy->SetActive(true);
            entry = copy->GetComponent<ShopItemController>();
        }
        if (!entry) continue;
        // The handler holds a Ref and tests it, so a click is ignored once the shop is gone. The
        // member pointer lets the same code route clicks to OnClick or OnEnvClick.
        entry->Init(info, [self = engine::Ref<ShopController>(this), onClick](int id) {
            if (self) (self.Get()->*onClick)(id);
        }, int(i));
        entry->SetCurrent(false);
        entries.push_back(entry);
    }
    RefreshList(infos, entries, selected, alert);
    return selected;
}

// Redraws the entries by pairing them with infos index by index, stopping at the shorter of the
// two.
void ShopController::RefreshList(const std::vector<ItemInfo>& infos,
                                 std::vector<engine::Ref<ShopItemController>>& entries, int selected,
                                 engine::GameObject* alert)
{
    bool fresh = false;
    for (std::size_t i = 0; i < entries.size() && i < infos.size(); ++i) {
        if (!entries[i]) continue;
        entries[i]->Refresh(infos[i]);
        entries[i]->SetCurrent(int(i) == selected);
    }
    // The alert is worked out from the data, not the views. With items unlocked yes, yes, no and
    // seen yes, no, no, the second one turns it on; the third is unseen but locked and does not
    // count.
    for (const ItemInfo& info : infos) fresh = fresh || (info.isUnlocked && !info.isShowed);
    if (alert) alert->SetActive(fresh);
}

// selected refers to the caller's member, so the new choice is in place before RefreshList moves
// the check mark. A bad or locked id leaves everything unchanged.
void ShopController::Select(std::vector<ItemInfo>& infos, std::vector<engine::Ref<ShopItemController>>& entries,
                            std::string_view selectionKey, int id, int& selected, engine::GameObject* alert)
{
    if (id < 0 || std::size_t(id) >= infos.size() || !infos[std::size_t(id)].isUnlocked) return;
    selected = id;
    PlayerPrefs::SetInt(selectionKey, id);
    ItemInfo& info = infos[std::size_t(id)];
    // Picking an item counts as seeing it. Without a key the flag is set in memory only, so the
    // new mark returns after the next load.
    if (!info.isShowed) {
        if (!SeenKey(info).empty()) PlayerPrefs::SetInt(SeenKey(info), 1);
        info.isShowed = true;
    }
    RefreshList(infos, entries, selected, alert);
}

void ShopController::OnClick(int id)
{
    if (id < 0 || std::size_t(id) >= data.items.size() || !data.items[std::size_t(id)].isUnlocked) return;
    if (run_.ball) run_.ball->SetSkin(id, false);
    Select(data.items, run_.shopItems, CurSelectedItemKey, id, run_.curSelectedItem, data.alertRoot.Get());
}

void ShopController::OnEnvClick(int id)
{
    if (id < 0 || std::size_t(id) >= data.envItems.size() || !data.envItems[std::size_t(id)].isUnlocked) return;
    if (EnvironmentController* env = EnvironmentController::instance.Get()) env->SetEnv(id);
    Select(data.envItems, run_.envShopItems, CurSelectedEnvKey, id, run_.curSelectedEnv, data.envAlertRoot.Get());
}

void ShopController::RefreshState()
{
    RefreshList(data.items, run_.shopItems, run_.curSelectedItem, data.alertRoot.Get());
}

void ShopController::RefreshEnvState()
{
    RefreshList(data.envItems, run_.envShopItems, run_.curSelectedEnv, data.envAlertRoot.Get());
}

void UnlockManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
}

void UnlockManager::Start()
{
    instance = this;
    StartCoroutine([](UnlockManager* self) -> engine::Routine {
        co_await engine::WaitForEndOfFrame();
        for (auto* list : {&self->data.ballsUnlocks, &self->data.backgroundsUnlocks}) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                UnlockInfo& info = (*list)[i];
                const std::string key = info.conditionPrefix + "_" + std::to_string(i);
                const std::string valueKey = info.conditionPrefix + "_value_" + std::to_string(i);
                info.isUnlocked = PlayerPrefs::HasKey(key);
                info.isShowed = info.isUnlocked && PlayerPrefs::GetInt(key, 0) > 0;
                info.currentValue = PlayerPrefs::GetInt(valueKey, 0);
                info.curID = int(i);
                if (i == 0) {
                    info.isUnlocked = info.isShowed = true;
                    info.currentValue = 0;
                    PlayerPrefs::SetInt(key, 1);
                    PlayerPrefs::SetInt(valueKey, 0);
                }
            }
        }
    }(this));
}

void UnlockManager::OnScoreCheck(UnlockInfo& info)
{
    if (info.isUnlocked) return;
    info.currentValue = run_.minigameInstance ? run_.minigameInstance->CurScore() : 0;
    if (info.currentValue >= info.unlockValue) {
        info.isUnlocked = true;
        info.isShowed = false;
        PlayerPrefs::SetInt(info.conditionPrefix + "_" + std::to_string(info.curID), 0);
        PlayerPrefs::SetInt(info.conditionPrefix + "_value_" + std::to_string(info.curID), info.currentValue);
    }
}

} // namespace RollJumpGame
