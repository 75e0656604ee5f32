#include "ui/DebugMenu.h"

#include "engine/core/GameObject.h"
#include "engine/net/Url.h"
#include "engine/platform/AdNetwork.h"
#include "engine/core/Log.h"
#include "frame/BuildInfo.h"
#include "frame/BuildSettings.h"
#include "frame/CanvasRoot.h"
#include "frame/DependancyContainer.h"

#include <algorithm>
#include <cmath>

namespace MinigameCommons {

using engine::DevGui;
using engine::DevGuiAnchor;
using engine::DevGuiStyle;

void DebugMenuItem::Draw(float height)
{
    // The GUI call both draws the button and reports the press, so OnAction runs in the middle of
    // the page's draw loop.
    if (DevGui::Button(name, height, DevGuiStyle{static_cast<int>(height * 0.5f)})) OnAction();
}

void LabelItem::Draw(float height)
{
    // The getter is asked again at each draw, so the text stays live. Without one the row is
    // blank, since calling an empty std::function would throw.
    DevGui::Label(dataGetter ? dataGetter() : std::string(), height, DevGuiStyle{static_cast<int>(height * 0.5f)});
}

int TextFieldItem::FontSizeFor(float height, std::size_t length)
{
    // At height 40, up to 15 characters give size 30, while 31 characters give 30 × 16/32 = 15.
    // The + 1 also keeps an empty text from dividing by zero.
    return static_cast<int>(std::floor(height * 0.75f * std::min(16.f / static_cast<float>(length + 1), 1.f)));
}

void TextFieldItem::Draw(float height)
{
    DevGui::TextField(name, text, height, DevGuiStyle{FontSizeFor(height, text.size()), DevGuiAnchor::MiddleCenter});
}

DebugSubMenu::DebugSubMenu(IDebugMenu* root) : DebugMenuItem(root, {}) {}

DebugSubMenu::DebugSubMenu(IDebugMenu* root, std::string name) : DebugMenuItem(root, std::move(name))
{
    // These two entries must stay first: ClearExceptReturnButton recognises them by position
    // alone.
    AddButton("Close", [root] { root->Close(); });
    Add(std::make_unique<BackItem>(root));
}

void DebugSubMenu::DrawElements(float height)
{
    // An entry's action may change this page (a builder refilling it): draw from a stable count.
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->Draw(height);
}

ButtonItem* DebugSubMenu::AddButton(std::string name, std::function<void()> action)
{
    // The page owns the entry; the returned pointer is good only until the entry is removed or the
    // page cleared.
    return Add(std::make_unique<ButtonItem>(root, std::move(name), std::move(action)));
}

LabelItem* DebugSubMenu::AddLabel(LabelItem::DataGetter dataGetter)
{
    return Add(std::make_unique<LabelItem>(root, std::move(dataGetter)));
}

void DebugSubMenu::Remove(const DebugMenuItem* item)
{
    // Entries are matched by address, so one that is not on this page changes nothing. A match is
    // destroyed here, and the caller's pointer dangles afterwards.
    std::erase_if(elements, [item](const std::unique_ptr<DebugMenuItem>& e) { return e.get() == item; });
}

void DebugSubMenu::ClearExceptReturnButton()
{
    // The size check matters because resize would pad a shorter page with null entries, which
    // DrawElements would then dereference.
    if (elements.size() > 2) elements.resize(2);
}

void DebugMenu::InitDebugMenu(IDebugMenuGameFlow* gameFlowController)
{
    instance()->_gameFlowController = gameFlowController;
}

void DebugMenu::ForgetGameFlow(const IDebugMenuGameFlow* gameFlowController)
{
    // The comparison keeps a root that goes late from clearing the registration of the one that
    // replaced it.
    if (IsInstanceExist() && instance()->_gameFlowController == gameFlowController)
        instance()->_gameFlowController = nullptr;
}

void DebugMenu::SetServerInfo(const Lobby::Server::ServerInfo& serverInfo)
{
    instance()->_serverInfo = serverInfo;
}

void DebugMenu::Init()
{
    Singleton<DebugMenu>::Init();
    isOpened = false;
    const glm::vec2 screen = DevGui::DisplaySize();
    const float w = screen.x, h = screen.y;
    // Screen fractions become pixels: on a 1000 × 2000 display the button is 100 wide and 80 high.
    buttonRectPixels = {buttonRect.x * w, buttonRect.y * h, buttonRect.width * w, buttonRect.height * h};
    rectBackground = {0.f, 0.f, w, 0.8f * h};
    rectMenuArea = {0.01f * w, 0.03f * h, 0.95f * w, 0.7f * h};
    root = std::make_unique<DebugSubMenu>(this);
    // The root page is the bottom of the stack, and assign drops any pointers left from an earlier
    // root.
    m_menustack.assign(1, root.get());
    IsBuildMenuAvailable = false;
    // Registered last, when the pages and rectangles that OnGUI reads are in place.
    _pass = DevGui::AddPass([this] { OnGUI(); });
}

void DebugMenu::DeInit()
{
    // Zero stands for no registered pass, so a repeated call removes nothing.
    if (_pass != 0) DevGui::RemovePass(_pass);
    _pass = 0;
}

void DebugMenu::PopMenu()
{
    // The root page stays, whoever asks.
    if (m_menustack.size() > 1) m_menustack.pop_back();
}

void DebugMenu::RemovePage(const DebugMenuItem* item)
{
    if (!root || !item) return;
    // Slot 1 holds the page opened from the root, and deeper pages were reached through it. All of
    // them leave the stack before Remove destroys the page, or Top would return a dead pointer.
    if (m_menustack.size() > 1 && m_menustack[1] == item) m_menustack.resize(1);
    root->Remove(item);
}

// Unwinds the stack as well as hiding the panel, so the next opening starts at the root page.
void DebugMenu::Close()
{
    while (m_menustack.size() > 1) m_menustack.pop_back();
    isOpened = false;
}

// Returns a reference to a member that each call rebuilds; copy the text to keep it past the next
// call.
const std::string& DebugMenu::BuildInformation()
{
    stringBuilder.clear();
    stringBuilder += "Build Version: " + BuildInfo::BuildVersion() + "\n";
    if (_serverInfo) {
        const std::string& api = _serverInfo->ApiUrl;
        const std::size_t first = api.find('.');
        std::string server;
        if (first == std::string::npos) {
            server = engine::net::RedactUrl(api);
        } else {
            // Takes the part between the first two dots: "one.two.three" has dots at 3 and 7,
            // giving "two". With a single dot, everything after it is taken.
            const std::size_t second = api.find('.', first + 1);
            server = api.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        }
        stringBuilder += "Server: " + server + "\n";
    }
    stringBuilder += "OS: " + BuildInfo::OperatingSystem() + "\n";
    if (!_gameFlowController) {
        stringBuilder += "GameFlowController NULL\n";
    } else {
        const IDebugMenuGameFlow::DebugPlayer player = _gameFlowController->GetDebugPlayer();
        // Each missing link gets its own line, so the panel shows where the chain to the player
        // breaks off.
        switch (player.link) {
        case IDebugMenuGameFlow::PlayerLink::NoContext: stringBuilder += "GameFlowController Context NULL\n"; break;
        case IDebugMenuGameFlow::PlayerLink::NoUserController: stringBuilder += "UserController NULL\n"; break;
        case IDebugMenuGameFlow::PlayerLink::Present:
            stringBuilder += "UserID: " + std::to_string(player.userId) + "\n";
            break;
        }
    }
    stringBuilder += "Cloud Build: " + BuildInfo::CloudBuildTargetName() + " " + BuildInfo::BuildNumber() + "\n";
    stringBuilder += "Build Time: " + BuildInfo::BuildStartTime() + "\n";
    stringBuilder += "Branch: " + BuildInfo::ScmBranchName() + "\n";
    stringBuilder += "Commit: " + BuildInfo::ScmCommitShortId() + "\n";
    return stringBuilder;
}

void DebugMenu::OnGUI()
{
    if (_hidingUI || !IsBuildMenuAvailable) return;
    if (!isOpened) {
        // The press only sets the flag; the panel itself first appears on the next pass.
        if (DevGui::Button(buttonRectPixels, "D")) isOpened = true;
        return;
    }
    const glm::vec2 screen = DevGui::DisplaySize();
    const float w = screen.x, h = screen.y;
    DevGui::Box(rectBackground);
    DevGui::BeginArea(rectMenuArea);
    // The offset is passed in and stored back on each pass, which carries it from frame to frame.
    // One offset serves whichever page is on top.
    scrollPosition = DevGui::BeginScrollView(scrollPosition, 0.1f * w);
    // The top page may change while its entries run; the one drawn is the one taken here.
    if (DebugSubMenu* page = Top()) page->DrawElements(0.05f * h);
    DevGui::EndScrollView();
    DevGui::EndArea();
    DevGui::Label({0.f, 0.7f * h, w, 0.3f * h}, BuildInformation(),
                  DevGuiStyle{static_cast<int>(std::floor(0.02f * h)), DevGuiAnchor::MiddleLeft});
}

DebugSubMenu* DebugMenu::AdNetworkDebug()
{
    DebugSubMenu* page = root->Add(std::make_unique<DebugSubMenu>(this, "AdNetwork"));
    page->AddButton("Show Rewarded Video", [] { engine::platform::AdNetwork::ShowRewardedVideo(); });
    page->AddButton("Verify", [] { engine::platform::AdNetwork::ValidateIntegration(); });
    return page;
}

void DebugMenu::HideUIButton()
{
    // The root container is looked up at the press, not when the button is added, so the scenes
    // loaded at that moment count.
    root->AddButton("Hide UI", [this] {
        if (DependancyContainer* rootContainer = RootContainer())
            for (CanvasRoot* canvas : rootContainer->GetGameObject()->GetComponentsInChildren<CanvasRoot>(true))
                canvas->GetGameObject()->SetActive(false);
        // Makes OnGUI return early, which takes the panel and its "D" button off the screen too.
        _hidingUI = true;
    });
}

void IDebugMenuGameFlow::PlayDebugMinigame(const std::string& minigameName, LaunchMode, int)
{
    engine::Log::Warning("DebugMenu: this application root launches no minigames; " + minigameName + " stays unloaded");
}

namespace {
// Compares every character whatever the first difference, so the time taken tells nothing of
// how much of a code was right.
bool SameText(std::string_view a, std::string_view b)
{
    // A length mismatch sets a bit that the loop can't clear, since it only ORs. For "ab" against
    // "abc" both characters agree, yet the result stays 1.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    return difference == 0;
}
} // namespace

bool DebugMenu::MatchesAccessCodes(std::string_view email, std::string_view message, std::int64_t userId)
{
    const std::optional<std::string> emailSetting = BuildSettings::Get(EmailAccessCodeSetting);
    const std::optional<std::string> messageSetting = BuildSettings::Get(MessageAccessCodeSetting);
    // A missing or empty setting refuses every input, so blank form fields can't match blank
    // codes.
    if (!emailSetting || !messageSetting || emailSetting->empty() || messageSetting->empty()) return false;
    const std::string& emailCode = *emailSetting;
    // A setting of "abc" and user id 42 require the message "abc42".
    const std::string messageCode = *messageSetting + std::to_string(userId);
    // Both comparisons are finished before they are combined; placed directly in the && the second
    // would be skipped when the first fails.
    const bool emailMatches = SameText(email, emailCode);
    const bool messageMatches = SameText(message, messageCode);
    return emailMatches && messageMatches;
}

bool DebugMenu::ToggleByAccessCodes(std::string_view email, std::string_view message, std::int64_t userId)
{
    if (!MatchesAccessCodes(email, message, userId)) return false;
    // An open panel keeps its state while unavailable, because isOpened and the stack are left
    // alone.
    IsBuildMenuAvailable = !IsBuildMenuAvailable;
    return true;
}

DependancyContainer* DebugMenu::RootContainer()
{
    for (DependancyContainer* c : engine::Object::FindObjectsOfType<DependancyContainer>(true))
        if (c->IsRoot()) return c;
    return nullptr;
}

DependancyContainer* DebugMenu::MinigameContainer()
{
    for (DependancyContainer* c : engine::Object::FindObjectsOfType<DependancyContainer>(true))
        if (c->GetGameObject()->Name() == "UI") return c;
    return nullptr;
}

IDebugMinigameRun* DebugMenu::MinigameRun()
{
    DependancyContainer* container = MinigameContainer();
    if (!container) return nullptr;
    if (auto* bound = container->GetService<IDebugMinigameRun>()) return bound;
    // Fallback for a run that is not bound in the container. The interface is no engine component
    // type, so each component is tested with a cast.
    for (engine::Component* component : container->GetGameObject()->GetComponentsInChildren<engine::Component>(true))
        if (auto* run = dynamic_cast<IDebugMinigameRun*>(component)) return run;
    return nullptr;
}

IDebugReinforcementMessages* DebugMenu::ReinforcementMessages()
{
    for (engine::Component* component : engine::Object::FindObjectsOfType<engine::Component>())
        if (auto* messages = dynamic_cast<IDebugReinforcementMessages*>(component)) return messages;
    return nullptr;
}

DebugSubMenu* DebugMenu::CreateDebugSubMenu(DebugSubMenu& parent, std::string minigameName, bool developmentBuild)
{
    DebugSubMenu* page = parent.Add(std::make_unique<DebugSubMenu>(this, minigameName));
    const auto launch = [this, minigameName](IDebugMenuGameFlow::LaunchMode mode) {
        if (!_gameFlowController) return;
        _gameFlowController->PlayDebugMinigame(minigameName, mode, -1);
        isOpened = false;
    };
    if (!developmentBuild) return page;
    page->AddButton("Launch as Challenge", [launch] { launch(IDebugMenuGameFlow::LaunchMode::Challenge); });
    page->AddButton("Launch as Training", [launch] { launch(IDebugMenuGameFlow::LaunchMode::Training); });
    return page;
}

} // namespace MinigameCommons
