#include "app/Tour.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/ScreenChecks.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/ServerContext.h"
#include "lobby/logic/UserController.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/popups/RunPopups.h"
#include "ui/LoadingManager.h"
#include "ui/TermsAndConditionsPopUp.h"

#include "minigames/citysmash/CitySmashBot.h"
#include "minigames/dropdown/DropDownBot.h"
#include "minigames/dunkmaster/DunkMasterBot.h"
#include "minigames/rolljump/RollJumpBot.h"
#include "minigames/targethit/TargetHitBot.h"
#include "minigames/tray/TrayBot.h"
#include "minigames/trommel/TrommelBot.h"
#include "minigames/trommel/TrommelControls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace wnx::tour {

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::ScreenChecks;
using engine::UiTestDriver;
using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameStates;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.f / 60.f;
constexpr std::string_view kLobby = "LobbyScreen/LobbyCanvas/";
constexpr std::string_view kRewardBox = "MessageBoxManager/RewardPopup/Window";

// The bot that plays a minigame, made once its scene is in play.
struct GameBot {
    const char* scene;
    std::function<std::shared_ptr<engine::IInputSource>()> make;
};

const GameBot kBots[] = {
    {"TrayGame", [] { return std::make_shared<TrayGame::bots::TrayBot>(engine::Object::FindObjectOfType<TrayGame::GameManager>()); }},
    {"TrommelGame",
     [] {
         return std::make_shared<TrommelGame::bots::TrommelBot>(engine::Object::FindObjectOfType<TrommelGame::GameManager>(),
                                                               engine::Object::FindObjectOfType<TrommelGame::TrommelUIFreeJoystickControl>());
     }},
    {"RollJump", [] { return std::make_shared<RollJumpGame::bots::RollJumpBot>(); }},
    {"TargetHit", [] { return std::make_shared<TargetHit::bots::TargetHitBot>(); }},
    {"DropDown", [] { return std::make_shared<DropDownGame::bots::DropDownBot>(); }},
    {"CitySmash", [] { return std::make_shared<CitySmash::bots::CitySmashBot>(); }},
    {"DunkMaster", [] { return std::make_shared<DunkMaster::bots::DunkMasterBot>(DunkMaster::bots::FindLoadedScene()); }},
};

std::string Join(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

class Tour {
public:
    Tour(const TourOptions& options, engine::RenderBackend& backend) : _options(options), _backend(backend)
    {
        _server = _options.serverUrl;
        if (const char* url = std::getenv("WNX_SERVER_URL"); url && _server.empty()) _server = url;
        std::error_code ec;
        fs::create_directories(_options.folder, ec);
        // A second run into the same folder (a scene opened alone) numbers its stops on.
        for (const auto& entry : fs::directory_iterator(_options.folder, ec))
            if (entry.path().extension() == ".txt") _stop = std::max(_stop, std::atoi(entry.path().filename().string().c_str()));
    }

    TourResult Whole()
    {
        using MinigameCommons::TermsAndConditionsPopUp;
        const std::string terms = std::string(TermsAndConditionsPopUp::ObjectName);
        const std::string accept = terms + "/Canvas/Window/AcceptButton";
        // A first start asks for the terms (a player who accepted them before is not asked).
        WaitFor([&] { return UiTestDriver::IsShown(accept) || UiTestDriver::IsShown(kRewardBox) || InLobby(); }, 60,
                "the terms popup, a reward box or the lobby", false);
        if (UiTestDriver::IsShown(accept)) {
            Settle();
            Stop("first-start-terms", "The terms popup of a first start", {terms});
            Press(accept);
        }
        // The start-up's reward boxes (the new player's welcome), each looked at once; they come
        // up over the lobby once it has loaded.
        if (!WaitFor([&] { return InLobby(); }, 60, "the lobby", false)) return Finish();
        for (int box = 1; box <= 3; ++box) {
            Hold(box == 1 ? 8.0 : 3.0, [] { return UiTestDriver::IsShown(kRewardBox); });
            if (!UiTestDriver::IsShown(kRewardBox)) break;
            Settle();
            Stop("reward-box-" + std::to_string(box), "The start-up reward box", {"MessageBoxManager/RewardPopup"},
                 "MessageBoxManager/RewardPopup");
            Press(Join(kRewardBox, "/OkButton"));
            Hold(1.0);
        }
        Hold(1.0);

        if (_options.lobby) LobbyParts();
        const auto chosen = [&](const GameBot& bot) {
            return _options.games.empty() || std::find(_options.games.begin(), _options.games.end(), bot.scene) != _options.games.end();
        };
        if (_options.playGames)
            for (const GameBot& bot : kBots)
                if (chosen(bot)) PlayFromLobby(bot);
        return Finish();
    }

    TourResult Alone()
    {
        const GameBot* bot = nullptr;
        for (const GameBot& b : kBots)
            if (_options.scene == b.scene) bot = &b;
        if (!WaitFor([&] { return Manager() != nullptr; }, 30, "the minigame's run")) return Finish();
        const std::string title = _options.scene + " opened alone (--scene)";
        if (!WaitFor([&] { return State() == MinigameStates::Active || State() == MinigameStates::Rules; }, 30, "play or its rules")) {
            Fail("the run stayed in state " + std::string(Minigames::Framework::ToString(State())));
            return Finish();
        }
        if (State() == MinigameStates::Rules) {
            Settle();
            Stop("alone-" + Lower(_options.scene) + "-rules", title + ": the rules", {PopupPath("Rules")});
            Press(PopupPath("Rules") + "/Content/Window/Play");
            WaitFor([&] { return State() == MinigameStates::Active; }, 20, "play");
        }
        Play(bot, title, "alone-" + Lower(_options.scene));
        return Finish();
    }

private:
    // ---------------------------------------------------------------- the clock

    // One frame: paced by the clock when real time, else at once (the network still answers in
    // real time, so waits also count the wall clock).
    void Frame()
    {
        if (_options.stopSignal && *_options.stopSignal) engine::Application::Quit();
        if (_options.realtime) {
            std::this_thread::sleep_until(_last + std::chrono::duration<double>(kStep));
            const auto now = Clock::now();
            engine::Engine::Step(kStep, std::chrono::duration<double>(now - _last).count());
            _last = now;
        } else {
            engine::Engine::Step(kStep);
            std::this_thread::yield();
        }
        _gameTime += kStep;
        _http.Poll();
    }

    // Steps until `done`, at most `seconds` of game time and of the wall clock; the reward boxes
    // the game brings up meanwhile are answered when `answerBoxes`.
    bool WaitFor(const std::function<bool()>& done, double seconds, std::string_view what, bool answerBoxes = true,
                 const std::string* lastTry = nullptr)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        const double until = _gameTime + seconds;
        while (!done()) {
            if (engine::Application::IsQuitRequested()) return Fail("the game quit while waiting for " + std::string(what));
            if (Clock::now() > deadline && _gameTime > until)
                return Fail("waited " + std::to_string(int(seconds)) + " s in vain for " + std::string(what) +
                            (lastTry && !lastTry->empty() ? " (the last try: " + *lastTry + ")" : std::string()));
            if (answerBoxes && UiTestDriver::IsShown(kRewardBox)) _driver.Click(Join(kRewardBox, "/OkButton"));
            Frame();
        }
        return true;
    }
    // Steps for `seconds` of game time, or until `until` holds.
    void Hold(double seconds, const std::function<bool()>& until = {})
    {
        const double end = _gameTime + seconds;
        while (_gameTime < end && !engine::Application::IsQuitRequested() && !(until && until())) Frame();
    }
    // Popups fade and slide in: the picture is taken once they have come to rest.
    void Settle() { Hold(0.8); }

    bool Press(const std::string& path, double seconds = 10)
    {
        std::string why;
        const bool done = WaitFor(
            [&] {
                if (!UiTestDriver::IsShown(path)) {
                    why = "not shown";
                    return false;
                }
                if (_driver.Click(path)) return true;
                why = _driver.LastFailure();
                return false;
            },
            seconds, "a press of " + path, true, &why);
        return done;
    }

    // What could not be done goes into the tour's failures and, with a picture of the screen
    // that stood in the way, into the folder as a stop of its own.
    bool Fail(std::string why)
    {
        std::fprintf(stderr, "tour: %s\n", why.c_str());
        _result.failures.push_back(why);
        _failures.push_back(std::move(why));
        if (!_failing) {
            _failing = true;
            Stop("missed", "Not reached: " + _failures.back(), {});
            _failing = false;
        }
        return false;
    }

    // ---------------------------------------------------------------- the game's state

    static GameObject* Find(std::string_view path) { return path.empty() ? nullptr : UiTestDriver::Find(path); }

    static MinigameCommons::GameFlowController* Flow() { return MinigameCommons::GameFlowController::Instance(); }
    static bool InScene(std::string_view name)
    {
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        auto* flow = Flow();
        return active && active->Name() == name && flow && flow->GetLoadingManager() && !flow->GetLoadingManager()->IsLoading();
    }
    static bool InLobby() { return InScene("MainScene"); }
    static bool InLobbyIdle() { return InLobby() && !UiTestDriver::IsShown(kRewardBox); }

    static MinigameManager* Manager() { return engine::Object::FindObjectOfType<MinigameManager>(); }
    static MinigameStates State()
    {
        MinigameManager* m = Manager();
        return m ? m->MinigameState().Value() : MinigameStates::Init;
    }
    // The root of the run's scene: in play, everything shown is its HUD.
    static std::string SceneRoot()
    {
        MinigameManager* m = Manager();
        const engine::Transform* t = m ? m->GetTransform() : nullptr;
        while (t && t->Parent()) t = t->Parent();
        return t ? t->GetGameObject()->Name() : std::string();
    }
    // "<scene root>/RunPopupsCanvas/<popup>"
    static std::string PopupPath(std::string_view popup)
    {
        return SceneRoot() + "/" + std::string(Minigames::Popups::RunPopupsScene::CanvasName) + "/" + std::string(popup);
    }

    // ---------------------------------------------------------------- stops

    // The frame as a PNG and what is on it as text, with the screen checks' findings over
    // `subtree` (a popup, a lobby part), the dim's and, in play, the frame's.
    void Stop(const std::string& name, const std::string& title, const std::vector<std::string>& subtrees, const std::string& dim = {},
              bool inPlay = false)
    {
        ++_stop;
        char number[16];
        std::snprintf(number, sizeof number, "%02d", _stop);
        const std::string base = std::string(number) + "-" + name;
        _backend.RenderFrame();
        _backend.SaveScreenshot(_options.folder / (base + ".png"));

        TourStop stop;
        stop.name = name;
        stop.title = title;
        for (const std::string& subtree : subtrees) {
            if (subtree.empty()) continue;
            stop.subtrees.push_back(subtree);
            const GameObject* root = Find(subtree);
            ScreenChecks::Violations found = root ? ScreenChecks::Layout(root) : ScreenChecks::Violations{"no object at '" + subtree + "' to check"};
            stop.layout.insert(stop.layout.end(), found.begin(), found.end());
        }
        if (!dim.empty()) {
            stop.dimChecked = true;
            stop.dim = ScreenChecks::PopupDimGaps(Find(dim));
        }
        if (inPlay) {
            stop.frameChecked = true;
            stop.frame = ScreenChecks::SparseFrame(_backend.ReadPixels(), ClearColour());
        }
        ScreenChecks::Violations findings = stop.layout;
        findings.insert(findings.end(), stop.dim.begin(), stop.dim.end());
        findings.insert(findings.end(), stop.frame.begin(), stop.frame.end());
        _result.stops.push_back(std::move(stop));

        std::ofstream out(_options.folder / (base + ".txt"));
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        out << "# " << number << " " << title << "\n";
        out << "findings: " << findings.size() << "\n";
        out << "scene: " << (scene ? scene->Name() : std::string("none")) << "\n";
        for (const std::string& subtree : subtrees) out << "checked: " << subtree << "\n";
        for (const std::string& f : _failures) out << "tour: " << f << "\n";
        _failures.clear();
        out << "\n## Findings\n\n" << ScreenChecks::Describe(findings) << "\n## On the screen\n\n"
            << ScreenChecks::Dump(ScreenChecks::Visible());
        out.close();
        WriteIndex();
        std::fprintf(stderr, "tour: stop %s (%zu findings)\n", base.c_str(), findings.size());
    }

    static engine::Color32 ClearColour()
    {
        const engine::Camera* first = nullptr;
        for (const engine::Camera* c : engine::Camera::AllCameras())
            if (c->IsActiveAndEnabled() && !c->TargetTexture() && (!first || c->Depth() < first->Depth())) first = c;
        return first ? engine::Color32(first->BackgroundColor()) : engine::Color32(0, 0, 0);
    }

    // index.md: every stop of the folder in order, its picture and a link to its text.
    void WriteIndex()
    {
        std::vector<fs::path> texts;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(_options.folder, ec))
            if (entry.path().extension() == ".txt") texts.push_back(entry.path());
        std::sort(texts.begin(), texts.end());
        std::ofstream index(_options.folder / "index.md");
        index << "# The tour\n\nEach stop: the frame, then what is on it and what the screen checks found "
                 "(the text file beside the picture). Written by scripts/tour.sh.\n";
        for (const fs::path& text : texts) {
            std::ifstream in(text);
            std::string title, findings;
            std::getline(in, title);
            std::getline(in, findings);
            if (title.rfind("# ", 0) == 0) title.erase(0, 2);
            const std::string stem = text.stem().string();
            index << "\n## " << title << "\n\n![" << title << "](" << stem << ".png)\n\n[" << findings << "](" << stem << ".txt)\n";
        }
    }

    TourResult Finish()
    {
        if (!_result.failures.empty()) {
            std::ofstream out(_options.folder / "tour-failures.log", std::ios::app);
            for (const std::string& f : _result.failures) out << f << "\n";
        }
        std::fprintf(stderr, "tour: %d stops in %s\n", _stop, _options.folder.string().c_str());
        return std::move(_result);
    }

    // ---------------------------------------------------------------- the lobby

    std::string Part(std::string_view part) const { return Join(kLobby, "MainUIView/") + std::string(part); }

    void OpenPart(std::string_view part, std::string_view title)
    {
        const std::string tab = Join(kLobby, "TabBar/Tab_") + std::string(part);
        if (!Press(tab)) return;
        WaitFor([&] { return UiTestDriver::IsShown(Part(part)); }, 10, std::string(part) + " shown");
        Hold(1.2);
        std::string name(part);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // The top bar and the tab bar are on every part: looked at with the first.
        std::vector<std::string> subtrees{Part(part)};
        if (name == "gamepart") subtrees.insert(subtrees.end(), {L("TopBar"), L("TabBar"), L("StickyBar")});
        Stop("lobby-" + name, std::string(title), subtrees);
    }

    // A popup opened by pressing `open` in turn, looked at once `shown` shows, then closed by
    // pressing `close` in turn (those shown: a popup stacked on another may take it along).
    struct PopupVisit {
        std::string name;
        std::string title;
        std::vector<std::string> open;
        std::string popup;
        std::string shown;
        std::vector<std::string> close;
        // A popup of its own, whose dim is checked; false: a change within a part.
        bool popupDim = true;
    };

    static std::string L(std::string_view path) { return Join(kLobby, path); }

    // The path of the first shown object named `name` at or below `under` (depth first), so that
    // a stop survives its screen being laid out anew; empty when there is none.
    static std::string Named(const std::string& under, std::string_view name)
    {
        const GameObject* root = Find(under);
        if (!root) return {};
        std::function<std::string(const engine::Transform*, const std::string&)> search = [&](const engine::Transform* t,
                                                                                              const std::string& path) -> std::string {
            for (int i = 0; i < t->ChildCount(); ++i) {
                const engine::Transform* child = t->GetChild(i);
                const std::string at = path + "/" + child->GetGameObject()->Name();
                if (child->GetGameObject()->Name() == name && UiTestDriver::IsShown(at)) return at;
                if (std::string deeper = search(child, at); !deeper.empty()) return deeper;
            }
            return {};
        };
        return search(root->GetTransform(), under);
    }

    void Visit(const PopupVisit& v)
    {
        for (const std::string& path : v.open)
            if (!Press(path)) return;
        if (!WaitFor([&] { return UiTestDriver::IsShown(v.shown); }, 15, v.name + " shown")) return;
        Settle();
        Stop(v.name, v.title, {v.popup}, v.popupDim ? v.popup : std::string());
        for (const std::string& path : v.close) {
            Hold(3.0, [&] { return UiTestDriver::IsShown(path); });
            if (!UiTestDriver::IsShown(path)) continue; // gone with the popup above it
            Press(path);
            Hold(0.5);
        }
        // Left open (no close given), it is the ground of the next visit.
        if (v.popupDim && !v.close.empty()) WaitFor([&] { return !UiTestDriver::IsShown(v.shown); }, 10, v.name + " closed");
        Hold(0.5);
    }

    void LobbyParts()
    {
        OpenPart("GamePart", "The lobby's Game part");
        // The chest first: the start-up's milestone reward waits in it.
        Visit({"chest", "The milestone chest", {L("TopBar/MilestoneChest/Root/Open")}, L("MilestoneChestView"),
               L("MilestoneChestView/Content/Fade"), {L("MilestoneChestView/Content/Fade"), L("MilestoneChestView/Content/Fade")}});
        Visit({"banner-info", "The tournament banner's info", {Named(Part("GamePart"), "InfoButton")}, L("ChallengeTermsPopup"),
               L("ChallengeTermsPopup/Content/Close"), {L("ChallengeTermsPopup/Content/Close")}});
        const std::string settings = L("PopupStack/SettingsPopup");
        Visit({"settings", "The settings popup", {L("TopBar/SettingsButton")}, settings, settings + "/Content/CloseButton", {}});
        Visit({"language", "The language popup", {settings + "/Content/LanguageButton"}, L("PopupStack/LanguagesPopup"),
               L("PopupStack/LanguagesPopup/Content/CloseButton"), {L("PopupStack/LanguagesPopup/Content/CloseButton")}});
        Visit({"contact-form", "The contact form", {settings + "/Content/ContactButton"}, L("PopupStack/ContactUsPopup"),
               L("PopupStack/ContactUsPopup/Content/CloseButton"), {L("PopupStack/ContactUsPopup/Content/CloseButton")}});
        Visit({"settings-terms", "The terms, from the settings", {settings + "/Content/TermsButton"}, L("ChallengeTermsPopup"),
               L("ChallengeTermsPopup/Content/Close"), {L("ChallengeTermsPopup/Content/Close"), settings + "/Content/CloseButton"}});
        if (UiTestDriver::IsShown(settings + "/Content/CloseButton")) Press(settings + "/Content/CloseButton");
        FreeTicket();

        OpenPart("LeadersPart", "The lobby's Leaders part");
        const std::string friends = Named(Part("LeadersPart"), "FriendsButton");
        Visit({"friends-filter", "The leaderboards' friends filter", {friends}, Part("LeadersPart"), Part("LeadersPart"), {friends}, false});

        OpenPart("ShopPart", "The lobby's Shop part");
        ShopPurchase();

        OpenPart("SpinPart", "The lobby's Spin part");
        WheelSpin();

        OpenPart("SocialPart", "The lobby's Social part");
        Visit({"invite", "The invite popup", {Part("SocialPart/InviteButton")}, L("InviteFriendsPopup"), L("InviteFriendsPopup/Content/Close"),
               {L("InviteFriendsPopup/Content/Close")}});
    }

    // The free-ticket timer run out on the server, its ticket ready on the top bar's button, then
    // collected.
    void FreeTicket()
    {
        auto context = Context();
        auto* user = context ? context->UserController().Value().get() : nullptr;
        if (!user) {
            Fail("no player to run the free-ticket timer out for");
            return;
        }
        const std::string id = std::to_string(user->User.Id().Value());
        if (!Control("timer", "{\"playerId\": " + id + ", \"type\": \"ticket\", \"inSeconds\": 1, \"push\": true}")) return;
        const std::string button = L("TopBar/FreeTicket/Button");
        // Ready, it glows (the timer starts again at once, so its label may still count down).
        if (!WaitFor([&] { return UiTestDriver::IsShown(button + "/Glow"); }, 30, "the free ticket ready to collect")) return;
        Settle();
        Stop("free-ticket", "The free ticket, ready on the top bar", {L("TopBar")});
        Press(button);
        Hold(1.5);
        Stop("free-ticket-collected", "The free ticket collected", {L("TopBar")});
    }

    // The first card's Buy in the Shop part, then the overlay that flies the goods to their
    // counters, tapped until it is gone.
    void ShopPurchase()
    {
        // The Shop stands in boxes (tickets, spins, ...), each with its cards under "Content".
        GameObject* shop = Find(Part("ShopPart/Shop"));
        std::string buy;
        if (shop)
            for (int b = 0; b < shop->GetTransform()->ChildCount() && buy.empty(); ++b) {
                const std::string box = Part("ShopPart/Shop/") + shop->GetTransform()->GetChild(b)->GetGameObject()->Name() + "/Content";
                GameObject* content = Find(box);
                if (!content) continue;
                for (int i = 0; i < content->GetTransform()->ChildCount() && buy.empty(); ++i) {
                    const std::string path = box + "/" + content->GetTransform()->GetChild(i)->GetGameObject()->Name() + "/Buy";
                    if (UiTestDriver::IsShown(path)) buy = path;
                }
            }
        if (buy.empty()) {
            Fail("no card with a Buy button in the Shop part");
            return;
        }
        if (!Press(buy)) return;
        const std::string fade = L("Proceedings/Content/Fade");
        if (!WaitFor([&] { return UiTestDriver::IsShown(fade); }, 20, "the purchase overlay")) return;
        Settle();
        Stop("shop-purchase", "A shop purchase: the goods on their way", {L("Proceedings")}, L("Proceedings"));
        WaitFor([&] {
            if (UiTestDriver::IsShown(fade)) _driver.Click(fade);
            return !UiTestDriver::IsShown(fade);
        }, 30, "the purchase overlay to close");
        Hold(1.0);
        Stop("shop-purchased", "The Shop part after the purchase", {Part("ShopPart")});
    }

    // The premium wheel spun with one of the player's spins, looked at while it turns, at its
    // prize and after its collect.
    void WheelSpin()
    {
        const std::string wheel = Part("SpinPart/Wheel_premium");
        if (!Press(Part("SpinPart/WheelTabs/Tab_premium"))) return;
        Hold(1.0);
        if (!Press(Named(wheel, "SpinButton"))) return;
        Hold(1.5);
        Stop("wheel-spin", "The wheel turning", {Part("SpinPart")});
        std::string collect;
        if (!WaitFor([&] { return !(collect = Named(wheel, "CollectButton")).empty(); }, 30, "the wheel's prize")) return;
        Settle();
        Stop("wheel-prize", "The wheel's prize, to collect", {Part("SpinPart")});
        Press(collect);
        Hold(2.0);
        Stop("wheel-collected", "The wheel's prize collected", {Part("SpinPart")});
    }

    // ---------------------------------------------------------------- the minigames

    // A POST to the local test server's control API; true when it answered 200.
    bool Control(const std::string& path, const std::string& body)
    {
        if (_server.empty()) return Fail("no local test server (WNX_SERVER_URL) to ask for " + path);
        bool answered = false, ok = false;
        _http.Post(_server + "/__control/" + path, body, {{"Content-Type", "application/json"}},
                   [&](engine::net::HttpRequestId, engine::net::HttpResponse&& r) {
                       answered = true;
                       ok = r.Status == 200;
                   });
        if (!WaitFor([&] { return answered; }, 10, "the server's control " + path)) return false;
        return ok || Fail("the server refused the control " + path);
    }

    static std::shared_ptr<Lobby::Logic::ServerContext> Context()
    {
        auto* flow = Flow();
        return flow ? flow->CurrentContext().Value() : nullptr;
    }

    // Makes `scene` the day's game on the server and has the lobby read the schedule again.
    bool ScheduleToday(std::string_view scene, int id)
    {
        if (!Control("schedule", "{\"games\": [{\"id\": " + std::to_string(id) + ", \"minigameKey\": \"" + std::string(scene) + "\"}]}"))
            return false;
        auto context = Context();
        if (!context || !context->ScheduledGamesController()) return Fail("no schedule in the lobby");
        context->ScheduledGamesController()->RefreshScheduledGames();
        return true;
    }

    void PlayFromLobby(const GameBot& bot)
    {
        const std::string key = bot.scene;
        const std::string button = Join(kLobby, "MainUIView/GamePart/GamesList/Viewport/Content/") + key + "Challenge";
        const int id = 40 + int(&bot - kBots);
        if (!InLobby() && !WaitFor([] { return InLobby(); }, 60, "the lobby")) return;
        // The Game part is opened first: a schedule that changes while the part is parked leaves
        // its list empty when it comes back.
        Press(Join(kLobby, "TabBar/Tab_GamePart"));
        WaitFor([&] { return UiTestDriver::IsShown(Part("GamePart")); }, 10, "the Game part");
        Hold(1.0);
        ScheduleToday(key, id);
        if (!WaitFor([&] { return UiTestDriver::IsShown(button); }, 20, key + "'s start button")) return;
        Hold(1.0);
        if (!Press(button)) return;
        if (!WaitFor([&] { return InScene(key) && Manager(); }, 60, key + "'s scene")) return;
        if (!WaitFor([&] { return State() == MinigameStates::Active || State() == MinigameStates::Rules; }, 30, key + "'s rules or play"))
            return;
        if (State() == MinigameStates::Rules) {
            Settle();
            Stop(Lower(key) + "-rules", key + ": the rules before play", {PopupPath("Rules")});
            Press(PopupPath("Rules") + "/Content/Window/Play");
        }
        if (!WaitFor([&] { return State() == MinigameStates::Active; }, 30, key + "'s play")) return;
        Play(&bot, key, Lower(key));

        // The run ends by itself once the bot has gone, or pauses itself for want of input; a run
        // that goes on is paused here. A paused run is quit through its pause popup.
        Hold(30.0, [] { return State() != MinigameStates::Active; });
        if (State() == MinigameStates::Active) Manager()->PauseGame(true);
        if (State() == MinigameStates::Pause) {
            const std::string quit = PopupPath("Paused") + "/Content/Window/Quit";
            if (WaitFor([&] { return UiTestDriver::IsShown(quit); }, 10, "the pause popup")) {
                Settle();
                Stop(Lower(key) + "-pause", key + ": the pause popup", {PopupPath("Paused")}, PopupPath("Paused"));
                Press(quit);
            }
        }
        const std::string offer = PopupPath("ChallengeContinue");
        const std::string result = PopupPath("ChallengeResult");
        WaitFor([&] { return UiTestDriver::IsShown(offer + "/Content/Window/Close") || UiTestDriver::IsShown(result + "/Content/Window/Close"); }, 30,
                key + "'s continue offer or results");
        if (UiTestDriver::IsShown(offer + "/Content/Window/Close")) {
            Settle();
            Stop(Lower(key) + "-continue", key + ": the continue offer", {offer}, offer);
            Press(offer + "/Content/Window/Close");
        }
        if (WaitFor([&] { return UiTestDriver::IsShown(result + "/Content/Window/Quick"); }, 30, key + "'s results")) {
            Settle();
            Stop(Lower(key) + "-results", key + ": the results", {result}, result);
            Press(result + "/Content/Window/Quick");
            Hold(1.5);
            Stop(Lower(key) + "-results-counted", key + ": the results, counted", {result});
        }
        Press(result + "/Content/Window/Close");
        if (WaitFor([] { return InLobby(); }, 60, "the lobby back")) Hold(1.0);
    }

    // The bot plays for the tour's play time; a picture halfway and at the end.
    void Play(const GameBot* bot, const std::string& title, const std::string& name)
    {
        engine::Input::SourceId source{};
        if (bot) source = engine::Input::AddSource(bot->make());
        const double half = _options.playSeconds / 2;
        Hold(half, [] { return State() != MinigameStates::Active; });
        if (State() == MinigameStates::Active) Stop(name + "-play", title + ": play, " + std::to_string(int(half)) + " s in", {SceneRoot()}, "", true);
        Hold(half, [] { return State() != MinigameStates::Active; });
        if (State() == MinigameStates::Active)
            Stop(name + "-play-late", title + ": play, " + std::to_string(int(_options.playSeconds)) + " s in", {SceneRoot()}, "", true);
        if (bot) engine::Input::RemoveSource(source);
    }

    static std::string Lower(std::string s)
    {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    }

    TourOptions _options;
    engine::RenderBackend& _backend;
    engine::net::HttpClient _http;
    UiTestDriver _driver;
    std::string _server;
    Clock::time_point _last = Clock::now();
    int _stop = 0;
    bool _failing = false;
    double _gameTime = 0.0;
    TourResult _result;
    std::vector<std::string> _failures;
};

} // namespace

TourResult RunTour(const TourOptions& options, engine::RenderBackend& backend)
{
    Tour tour(options, backend);
    return options.scene.empty() ? tour.Whole() : tour.Alone();
}

int RunTour(TourOptions options, int width, int height)
{
    // A shorter tour for whoever mends one screen: WNX_TOUR_GAMES="TrayGame,RollJump" or "none",
    // WNX_TOUR_LOBBY=0.
    if (const char* games = std::getenv("WNX_TOUR_GAMES")) {
        std::stringstream list(games);
        for (std::string game; std::getline(list, game, ',');)
            if (game == "none")
                options.playGames = false;
            else if (!game.empty())
                options.games.push_back(game);
    }
    if (const char* lobby = std::getenv("WNX_TOUR_LOBBY"); lobby && std::string(lobby) == "0") options.lobby = false;
    std::unique_ptr<engine::RenderBackend> backend = engine::RenderBackend::CreateOffscreen(width, height);
    if (!backend) {
        std::fprintf(stderr, "tour: no offscreen surface of %dx%d\n", width, height);
        return 2;
    }
    return RunTour(options, *backend).failures.empty() ? 0 : 1;
}

} // namespace wnx::tour
