#pragma once
// The hidden developer menu, drawn with the developer GUI over every scene: a "D" button in the
// top-left corner opens a panel with the current page and the build information. It draws
// nothing until IsBuildMenuAvailable is switched on (the support form's access codes do that).

#include "engine/imgui/DevGui.h"
#include "engine/rx/Disposable.h"
#include "frame/Singleton.h"
#include "ui/DebugMinigameRun.h"
#include "ui/DevelopmentComponents.h"
#include "server/connection/ServerInfo.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MinigameCommons {

class DependancyContainer;

// What the menu reads of the application root, which implements it.
class IDebugMenuGameFlow {
public:
    enum class PlayerLink : std::uint8_t { Present, NoContext, NoUserController };
    struct DebugPlayer {
        PlayerLink link = PlayerLink::NoContext;
        std::int64_t userId = 0;
    };
    // The values of the minigame run's launch mode.
    enum class LaunchMode : std::int32_t { Training = 0, Challenge = 1 };
    virtual ~IDebugMenuGameFlow() = default;
    // The current server context's user controller's user id, or which link is missing.
    virtual DebugPlayer GetDebugPlayer() const = 0;
    // Loads the minigame scene behind the default loading view with launch arguments of that
    // mode and scheduled game id. An application root that cannot launch minigames only logs.
    virtual void PlayDebugMinigame(const std::string& minigameName, LaunchMode mode, int scheduledGameId);
};


class DebugSubMenu;

class IDebugMenu {
public:
    virtual ~IDebugMenu() = default;
    virtual void PushMenu(DebugSubMenu* menu) = 0;
    virtual void PopMenu() = 0;
    virtual void Close() = 0;
};

class DebugMenuItem {
public:
    DebugMenuItem(IDebugMenu* root, std::string name) : name(std::move(name)), root(root) {}
    virtual ~DebugMenuItem() = default;
    const std::string& Name() const { return name; }
    virtual void Draw(float height);
    virtual void OnAction() {}

protected:
    std::string name;
    IDebugMenu* root;
};

class ButtonItem : public DebugMenuItem {
public:
    ButtonItem(IDebugMenu* root, std::string name, std::function<void()> action = {})
        : DebugMenuItem(root, std::move(name)), action(std::move(action))
    {
    }
    void SetAction(std::function<void()> newAction) { action = std::move(newAction); }
    void OnAction() override
    {
        // The action may rebuild the page and so destroy this entry: it runs from a copy.
        if (!action) return;
        const std::function<void()> run = action;
        run();
    }

private:
    std::function<void()> action;
};

class BackItem : public DebugMenuItem {
public:
    static constexpr const char* DefaultName = "\xE2\x80\xA2 \xE2\x80\xA2";
    explicit BackItem(IDebugMenu* root, std::string name = DefaultName) : DebugMenuItem(root, std::move(name)) {}
    void OnAction() override { root->PopMenu(); }
};

class LabelItem : public DebugMenuItem {
public:
    using DataGetter = std::function<std::string()>;
    LabelItem(IDebugMenu* root, DataGetter dataGetter) : DebugMenuItem(root, {}), dataGetter(std::move(dataGetter)) {}
    void Draw(float height) override;

private:
    DataGetter dataGetter;
};

class TextFieldItem : public DebugMenuItem {
public:
    TextFieldItem(IDebugMenu* root, std::string name) : DebugMenuItem(root, std::move(name)) {}
    const std::string& Text() const { return text; }
    void Draw(float height) override;
    // floor(height × 0.75 × min(16 / (length + 1), 1)): the font shrinks past 15 characters.
    static int FontSizeFor(float height, std::size_t length);

private:
    std::string text;
};

// A page. A named page starts with a "Close" entry and a back entry.
class DebugSubMenu : public DebugMenuItem {
public:
    explicit DebugSubMenu(IDebugMenu* root);
    DebugSubMenu(IDebugMenu* root, std::string name);

    void OnAction() override { root->PushMenu(this); }
    virtual void DrawElements(float height);

    template <class T>
    T* Add(std::unique_ptr<T> item)
    {
        T* raw = item.get();
        elements.push_back(std::move(item));
        return raw;
    }
    ButtonItem* AddButton(std::string name, std::function<void()> action);
    LabelItem* AddLabel(LabelItem::DataGetter dataGetter);
    void Remove(const DebugMenuItem* item);
    void Clear() { elements.clear(); }
    // Keeps only the "Close" and back entries of a named page.
    void ClearExceptReturnButton();
    const std::vector<std::unique_ptr<DebugMenuItem>>& Elements() const { return elements; }

private:
    std::vector<std::unique_ptr<DebugMenuItem>> elements;
};

class DebugMenu : public Singleton<DebugMenu>, public IDebugMenu {
public:
    // Pages and their entries own callbacks into the live menu: a copy starts with none.
    static constexpr bool CopyStartsFresh = true;
    static constexpr engine::DevGuiRect buttonRect{0.f, 0.f, 0.1f, 0.04f};

    static void InitDebugMenu(IDebugMenuGameFlow* gameFlowController);
    // A root that goes before the menu lets go of it; the menu then launches nothing.
    static void ForgetGameFlow(const IDebugMenuGameFlow* gameFlowController);
    static void SetServerInfo(const Lobby::Server::ServerInfo& serverInfo);

    bool IsBuildMenuAvailable = false;

    // The support form's access codes: build settings only, so a build that sets none has no
    // codes at all. The message code is followed by the player's user id in decimal.
    static constexpr std::string_view EmailAccessCodeSetting = "WNX_DEBUG_MENU_EMAIL_CODE";
    static constexpr std::string_view MessageAccessCodeSetting = "WNX_DEBUG_MENU_MESSAGE_CODE";
    static bool MatchesAccessCodes(std::string_view email, std::string_view message, std::int64_t userId);
    // Flips IsBuildMenuAvailable when the fields hold the access codes; true then.
    bool ToggleByAccessCodes(std::string_view email, std::string_view message, std::int64_t userId);

    void PushMenu(DebugSubMenu* menu) override { m_menustack.push_back(menu); }
    void PopMenu() override;
    void Close() override;
    // Removes an entry of the root page; when it is a page on the stack, the menu goes back to
    // the root page first (it stays open).
    void RemovePage(const DebugMenuItem* item);

    bool IsOpened() const { return isOpened; }
    DebugSubMenu* Root() const { return root.get(); }
    DebugSubMenu* Top() const { return m_menustack.empty() ? nullptr : m_menustack.back(); }
    // The build information as the panel shows it, one line each ended by a line break.
    const std::string& BuildInformation();

    // Sub-menu builders; none is attached at start, so the root page starts empty.
    DebugSubMenu* AdNetworkDebug();
    void HideUIButton();
    // A page launching the minigame through the application root. Both launches start a run
    // without spending a ticket (and a challenge run submits its score), so they exist only in
    // development builds; elsewhere the page keeps its "Close" and back entries.
    DebugSubMenu* CreateDebugSubMenu(DebugSubMenu& parent, std::string minigameName,
                                     bool developmentBuild = IsDevelopmentBuild);
    // The first root container of the loaded scenes, and the first container whose object is
    // named "UI" (a minigame's); null when there is none.
    static DependancyContainer* RootContainer();
    static DependancyContainer* MinigameContainer();
    // The run manager of the minigame container; null outside a minigame scene.
    static IDebugMinigameRun* MinigameRun();
    // The first reinforcement messages of the loaded scenes; null when there are none.
    static IDebugReinforcementMessages* ReinforcementMessages();

protected:
    void Init() override;
    void DeInit() override;

private:
    void OnGUI();

    bool isOpened = false;
    engine::DevGuiRect buttonRectPixels;
    engine::DevGuiRect rectBackground;
    engine::DevGuiRect rectMenuArea;
    glm::vec2 scrollPosition{0.f, 0.f};
    std::vector<DebugSubMenu*> m_menustack;
    std::unique_ptr<DebugSubMenu> root;
    std::string stringBuilder;
    IDebugMenuGameFlow* _gameFlowController = nullptr;
    std::optional<Lobby::Server::ServerInfo> _serverInfo;
    bool _hidingUI = false;
    engine::DevGui::PassId _pass = 0;
};

} // namespace MinigameCommons
