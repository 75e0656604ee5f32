/*
 * Runs registered callbacks once a frame inside a Dear ImGui frame and turns their calls into
 * ImGui windows and items. A Render hook, installed on first use, calls RunPasses, which starts
 * the frame, runs the callbacks in order, closes what they left open and renders. A control such
 * as Button checks that a pass is running, finds a window to live in, submits to ImGui, lets a
 * queued action override the result and writes a record. Records fill one of two buffers that swap
 * at the end, so queries see the last finished pass. The state is one GuiState in the engine
 * context, whose scope stack must mirror ImGui's own window and style stacks.
 */
#include "engine/imgui/DevGui.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#if WNX_IMGUI_SDLRENDERER
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr int kMaxDepth = 32;
constexpr float kBaseFontSize = 20.f;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

enum class ActionKind : std::uint8_t { Press, Text, Toggle, Slider };

// One queued test input. Only the payload that fits `kind` is read: `text` for Text, `flag` for
// Toggle, `number` for Slider, none for Press.
struct Action {
    ActionKind kind;
    std::string name;
    std::string text;
    bool flag = false;
    float number = 0.f;
    // Set once a control has taken the action, so that one action drives one control; those still
    // unset at the end of the pass are counted as unmatched.
    bool used = false;
};

struct Pass {
    DevGui::PassId id;
    int order;
    // Held by pointer so that the function object keeps its address when the vectors move their
    // elements.
    std::unique_ptr<std::function<void()>> call;
    // Marks a pass removed while passes run: it is skipped from then on and erased after the loop,
    // so a callback that removes itself is not destroyed while executing.
    bool removed = false;
};

// One open container. CloseScope needs `kind` to pick the matching ImGui end call and `styleVars`
// to pop as many style variables as the opener left pushed.
struct Scope {
    DevGuiWidget kind;
    int styleVars;
    bool implicitRoot;
};

// Records reuse their strings' storage from pass to pass, so steady passes do not allocate.
struct RecordBuffer {
    std::vector<DevGuiRecord> items;
    std::size_t count = 0;

    // Hands out the next slot with the previous contents still in it, so the caller must set every
    // field. The reference holds until a later call grows the vector.
    DevGuiRecord& Next()
    {
        if (count == items.size()) items.emplace_back();
        return items[count++];
    }
};

struct GuiState;
void DestroyContext(GuiState& g);

// The GUI of this run; an engine reset destroys it with the engine context, taking the ImGui
// context and any window back end with it, so the next run starts with no passes and no hook.
struct GuiState {
    GuiState() = default;
    GuiState(const GuiState&) = delete;
    GuiState& operator=(const GuiState&) = delete;
    ~GuiState() { DestroyContext(*this); }

    std::vector<Pass> passes;
    // Passes added by a running callback wait here, since inserting into `passes` during the loop
    // would shift or reallocate the elements being walked.
    std::vector<Pass> addedWhileRunning;
    DevGui::PassId nextPassId = 0;
    // True for the whole loop over the passes, while `inPass` is true only during a callback. The
    // first decides how the pass list may change, the second whether controls are allowed.
    bool running = false;
    bool inPass = false;

    ImGuiContext* context = nullptr;
    glm::vec2 displaySize{1080.f, 1920.f};
    // Not owned: detaching forgets both pointers without destroying what they point to. A non-null
    // `sdlRenderer` is what marks the back end as attached.
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;

    RecordBuffer records[2];
    int current = 0; // being written; the other is the last pass
    bool recording = true;

    // Actions gather in `incoming` and move to `active` when a pass starts, so one queued from
    // inside a callback waits for the following pass.
    std::vector<Action> incoming;
    std::vector<Action> active;
    int unmatched = 0;
    std::int64_t passCount = 0;

    std::array<Scope, kMaxDepth> scopes{};
    int depth = 0;
    // Both counters restart at 0 on each pass. They give windows and items their ImGui identity by
    // order of submission, so a control keeps its ImGui state as long as the same number of
    // counted ones comes before it.
    int hostCounter = 0;
    int itemCounter = 0;
    // The vertical offset last returned for each scroll view, by ImGui id; BeginScrollView
    // compares against it to tell a request from an echo.
    std::unordered_map<ImGuiID, float> scrollReported;
    std::string scratch;

    bool installed = false;
};

GuiState& G()
{
    return EngineContext::Get<GuiState>();
}

// Gives ImGui the terminated string it needs from a view that may have no terminator. The result
// lives in the shared scratch string, so it holds only until the next use of that string.
const char* CStr(std::string_view text)
{
    std::string& s = G().scratch;
    s.assign(text.data(), text.size());
    return s.c_str();
}

std::string_view VisibleLabel(std::string_view id)
{
    const std::size_t hash = id.find("##");
    return hash == std::string_view::npos ? id : id.substr(0, hash);
}

// Fills a record with defaults for the caller to complete. Returns null while recording is off, so
// callers must test the result, and the pointer is good only until the next record is added.
DevGuiRecord* Record(DevGuiWidget widget, std::string_view id, const DevGuiRect& rect)
{
    GuiState& g = G();
    if (!g.recording) return nullptr;
    DevGuiRecord& r = g.records[g.current].Next();
    r.widget = widget;
    r.id.assign(id.data(), id.size());
    const std::string_view label = VisibleLabel(id);
    r.label.assign(label.data(), label.size());
    r.rect = rect;
    r.fontSize = 0;
    r.alignment = DevGuiAnchor::MiddleCenter;
    r.value = false;
    r.number = 0.f;
    r.text.clear();
    // A container's own record sits at the level it was opened in.
    const bool opens = widget == DevGuiWidget::Window || widget == DevGuiWidget::Area || widget == DevGuiWidget::ScrollView;
    // Containers are pushed before they are recorded, hence the minus one. A window opened at the
    // top level has depth 0, a button in it depth 1, and its WindowEnd, recorded after the pop,
    // depth 0 again.
    r.depth = opens ? std::max(g.depth - 1, 0) : g.depth;
    return &r;
}

// Takes the oldest unused action of this kind that names the control. With two Press("Close")
// queued, the first matching button takes one and the next matching button takes the other.
Action* TakeAction(ActionKind kind, std::string_view id)
{
    const std::string_view label = VisibleLabel(id);
    for (Action& a : G().active)
        if (!a.used && a.kind == kind && (a.name == id || a.name == label)) {
            a.used = true;
            return &a;
        }
    return nullptr;
}

bool InPass(const char* what)
{
    if (G().inPass) return true;
    Log::Error(std::string("DevGui::") + what + ": only inside a GUI pass.");
    return false;
}

DevGuiRect ItemRect()
{
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// Scales the current window's font relative to the loaded size: 30 gives 30 / 20 = 1.5, and 0 or
// less restores 1. The scale belongs to the window and stays set, so controls call this again with
// 0 when done.
void ApplyFont(int fontSize)
{
    ImGui::SetWindowFontScale(fontSize > 0 ? static_cast<float>(fontSize) / kBaseFontSize : 1.f);
}

// Call after the ImGui window is open. On false the stack is full and nothing was stored, so the
// caller must itself close the window and pop its styles.
bool PushScope(DevGuiWidget kind, int styleVars, bool implicitRoot = false)
{
    GuiState& g = G();
    if (g.depth == kMaxDepth) return false;
    g.scopes[static_cast<std::size_t>(g.depth++)] = {kind, styleVars, implicitRoot};
    return true;
}

constexpr ImGuiWindowFlags kHostFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// A borderless window over `rect` that holds one absolutely placed control.
void BeginHost(const DevGuiRect& rect, bool takesInput)
{
    GuiState& g = G();
    ImGui::SetNextWindowPos({rect.x, rect.y});
    // ImGui reads a size of 0 as a request to fit the contents, so an empty rectangle is raised to
    // one pixel. The minimum window size is lowered below for the same reason: the default would
    // enlarge small controls.
    ImGui::SetNextWindowSize({std::max(rect.width, 1.f), std::max(rect.height, 1.f)});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.f, 0.f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1.f, 1.f});
    char name[32];
    std::snprintf(name, sizeof(name), "##dg.host.%d", g.hostCounter++);
    // Without inputs, a host that only shows text lets the mouse reach whatever lies under it.
    ImGui::Begin(name, nullptr, kHostFlags | (takesInput ? 0 : ImGuiWindowFlags_NoInputs));
}

void EndHost()
{
    ImGui::End();
    ImGui::PopStyleVar(3);
}

// Where an absolute control goes: its own host window at the top level, or a position in the
// current container.
template <class F>
void Placed(const DevGuiRect& rect, bool takesInput, F&& submit)
{
    if (G().depth == 0) {
        BeginHost(rect, takesInput);
        submit(DevGuiRect{0.f, 0.f, rect.width, rect.height});
        EndHost();
    } else {
        ImGui::SetCursorPos({rect.x, rect.y});
        submit(rect);
    }
}

// Layout controls need a container; at the top level an implicit full-display one is opened
// and closed at the end of the pass.
void EnsureContainer()
{
    GuiState& g = G();
    if (g.depth > 0) return;
    ImGui::SetNextWindowPos({0.f, 0.f});
    ImGui::SetNextWindowSize({g.displaySize.x, g.displaySize.y});
    // Keeps this full-display window from rising above the others when it is clicked.
    ImGui::Begin("##dg.root", nullptr, kHostFlags | ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Marked implicit so that a stray End is reported as an error instead of closing a window the
    // caller did not open.
    PushScope(DevGuiWidget::Window, 0, true);
}

// Undoes the innermost opener in reverse order; the stack must not be empty. ImGui wants End and
// EndChild even when the matching begin returned false, so there is no test for visibility.
void CloseScope()
{
    GuiState& g = G();
    const Scope scope = g.scopes[static_cast<std::size_t>(--g.depth)];
    switch (scope.kind) {
    case DevGuiWidget::Window:
    case DevGuiWidget::Area:
        ImGui::End();
        break;
    case DevGuiWidget::ScrollView:
        ImGui::EndChild();
        // The id was pushed on the parent window before the child began, so the child must end
        // first for the pop to reach the right id stack.
        ImGui::PopID();
        break;
    default:
        break;
    }
    if (scope.styleVars > 0) ImGui::PopStyleVar(scope.styleVars);
}

// Closes the innermost scope only if it is of the expected kind and was opened by the caller.
// EndArea inside a still open scroll view therefore logs an error and leaves the stack as it was.
bool CloseExpected(DevGuiWidget kind, DevGuiWidget endRecord, const char* what)
{
    GuiState& g = G();
    if (!InPass(what)) return false;
    if (g.depth == 0 || g.scopes[static_cast<std::size_t>(g.depth - 1)].kind != kind ||
        g.scopes[static_cast<std::size_t>(g.depth - 1)].implicitRoot) {
        Log::Error(std::string("DevGui::") + what + " without its Begin.");
        return false;
    }
    CloseScope();
    Record(endRecord, {}, {});
    return true;
}

// Creates the ImGui context on first need, so a run with neither passes, actions nor a window back
// end does without one.
void EnsureContext()
{
    GuiState& g = G();
    if (g.context) return;
    IMGUI_CHECKVERSION();
    g.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui neither loads nor saves window layouts, so each run starts from the
    // same state.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::error_code ec;
    if (std::filesystem::exists(kFontPath, ec))
        io.Fonts->AddFontFromFileTTF(kFontPath, kBaseFontSize);
    else
        io.Fonts->AddFontDefault();
    // The pixels are not used here. ImGui requires a built atlas before NewFrame, and when
    // headless no back end builds it.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas; a window back end makes its texture from it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::StyleColorsDark();
}

void DetachBackEnd([[maybe_unused]] GuiState& g)
{
#if WNX_IMGUI_SDLRENDERER
    if (!g.sdlRenderer || !g.context) return;
    // Shut down in the reverse order of AttachSdl, and while the ImGui context still exists,
    // because both back ends keep their data in it. Clearing the pointers makes a second call do
    // nothing.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    g.sdlWindow = nullptr;
    g.sdlRenderer = nullptr;
#endif
}

// Takes the state it works on rather than reaching the context: it runs while the state is
// being destroyed, when the context no longer holds it.
void DestroyContext(GuiState& g)
{
    if (!g.context) return;
    DetachBackEnd(g);
    ImGui::DestroyContext(g.context);
    g.context = nullptr;
}

void RunPasses()
{
    GuiState& g = G();
    if (g.passes.empty() && g.active.empty() && g.incoming.empty() && !g.sdlRenderer) {
        // An idle frame still empties the last pass's records, so that LastPass does not go on
        // showing controls of passes that were removed. It does not count as a pass.
        g.records[g.current ^ 1].count = 0;
        return;
    }
    EnsureContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {g.displaySize.x, g.displaySize.y};
    const float dt = Time::UnscaledDeltaTime();
    // ImGui needs a time step above zero, so a frame with no elapsed time is treated as 1/60
    // second.
    io.DeltaTime = dt > 0.f ? dt : 1.f / 60.f;
#if WNX_IMGUI_SDLRENDERER
    if (g.sdlRenderer) {
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The back end has just read the size from the window, so it replaces any value set
        // through SetDisplaySize.
        g.displaySize = {io.DisplaySize.x, io.DisplaySize.y};
    }
#endif
    ImGui::NewFrame();

    g.active.swap(g.incoming);
    g.incoming.clear();
    // Only the count is reset; the records stay in the vector for reuse.
    g.records[g.current].count = 0;
    g.hostCounter = 0;
    g.itemCounter = 0;

    g.running = true;
    for (std::size_t i = 0; i < g.passes.size(); ++i) {
        if (g.passes[i].removed) continue;
        std::function<void()>* call = g.passes[i].call.get();
        g.inPass = true;
        (*call)();
        g.inPass = false;
        // Each pass starts at depth 0, so one that forgets an End cannot swallow the controls of
        // the next. The implicit root is closed here too, without an error, and a pass logs at
        // most one.
        if (g.depth > 0) {
            bool reported = false;
            while (g.depth > 0) {
                if (!g.scopes[static_cast<std::size_t>(g.depth - 1)].implicitRoot && !reported) {
                    Log::Error("DevGui: a pass left a window, area or scroll view open; closed it.");
                    reported = true;
                }
                CloseScope();
            }
        }
    }
    g.running = false;
    std::erase_if(g.passes, [](const Pass& p) { return p.removed; });
    for (Pass& p : g.addedWhileRunning) {
        // The upper bound puts a new pass behind those of equal order: with orders 0, 0, 10,
        // another 0 goes in at index 2.
        auto at = std::upper_bound(g.passes.begin(), g.passes.end(), p.order,
                                   [](int order, const Pass& q) { return order < q.order; });
        g.passes.insert(at, std::move(p));
    }
    g.addedWhileRunning.clear();

    ImGui::Render();
#if WNX_IMGUI_SDLRENDERER
    if (g.sdlRenderer) ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
#endif

    g.unmatched = static_cast<int>(std::count_if(g.active.begin(), g.active.end(), [](const Action& a) { return !a.used; }));
    g.active.clear();
    // Publishes the buffer just written as the last pass and makes the older one the next to be
    // overwritten.
    g.current ^= 1;
    ++g.passCount;
}

} // namespace

void DevGui::Install()
{
    // An engine reset drops the hook with the state; the next use installs them again.
    GuiState& g = G();
    if (g.installed) return;
    g.installed = true;
    Engine::AddHook(FramePhase::Render, [] { RunPasses(); }, kRenderOrder);
}

// Ids start at 1, so the 0 returned for an empty function matches no pass. A pass added from
// inside a callback first runs on the next frame.
DevGui::PassId DevGui::AddPass(std::function<void()> pass, int order)
{
    if (!pass) return 0;
    Install();
    GuiState& g = G();
    Pass p{++g.nextPassId, order, std::make_unique<std::function<void()>>(std::move(pass))};
    const PassId id = p.id;
    if (g.running) {
        g.addedWhileRunning.push_back(std::move(p));
    } else {
        auto at = std::upper_bound(g.passes.begin(), g.passes.end(), order, [](int o, const Pass& q) { return o < q.order; });
        g.passes.insert(at, std::move(p));
    }
    return id;
}

// Returns whether a pass was found. A pass already marked removed does not count, so a second call
// with the same id in the same frame returns false.
bool DevGui::RemovePass(PassId id)
{
    GuiState& g = G();
    for (Pass& p : g.passes) {
        if (p.id != id || p.removed) continue;
        if (g.running)
            p.removed = true;
        else
            std::erase_if(g.passes, [id](const Pass& q) { return q.id == id; });
        return true;
    }
    const auto before = g.addedWhileRunning.size();
    // A callback may also drop a pass added earlier in the same frame, which is still waiting to
    // be merged.
    std::erase_if(g.addedWhileRunning, [id](const Pass& q) { return q.id == id; });
    return g.addedWhileRunning.size() != before;
}

// Ignores a size that is not positive on both axes and keeps the previous one.
void DevGui::SetDisplaySize(glm::vec2 size)
{
    if (size.x > 0.f && size.y > 0.f) G().displaySize = size;
}

glm::vec2 DevGui::DisplaySize()
{
    return G().displaySize;
}

// Absolute controls ----------------------------------------------------------------------------

void DevGui::Box(const DevGuiRect& rect, std::string_view text)
{
    if (!InPass("Box")) return;
    GuiState& g = G();
    // Draws straight into a draw list and creates no ImGui item, so a box takes no input and does
    // not move the layout. At the top level it goes behind all windows.
    ImDrawList* list = g.depth == 0 ? ImGui::GetBackgroundDrawList() : ImGui::GetWindowDrawList();
    ImVec2 origin{0.f, 0.f};
    // Draw lists take display coordinates, so a rectangle relative to the container needs the
    // window's position added.
    if (g.depth > 0) origin = ImGui::GetWindowPos();
    const ImVec2 min{origin.x + rect.x, origin.y + rect.y};
    const ImVec2 max{min.x + rect.width, min.y + rect.height};
    list->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_WindowBg));
    list->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border));
    if (!text.empty()) {
        const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
        list->AddText({min.x + (rect.width - size.x) * 0.5f, min.y + 2.f}, ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                      text.data() + text.size());
    }
    Record(DevGuiWidget::Box, text, {min.x, min.y, rect.width, rect.height});
}

namespace {

// Splits the anchor into column and row, which relies on the enum listing three rows of three.
// UpperRight is 2, so column 2 and row 0: content 40 wide in an area of 100 starts at 60 * 0.5 * 2
// = 60. Content larger than the area gives a negative offset for columns and rows above 0.
ImVec2 Aligned(DevGuiAnchor anchor, ImVec2 area, ImVec2 content)
{
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    return {(area.x - content.x) * 0.5f * static_cast<float>(column), (area.y - content.y) * 0.5f * static_cast<float>(row)};
}

} // namespace

void DevGui::Label(const DevGuiRect& rect, std::string_view text, const DevGuiStyle& style)
{
    if (!InPass("Label")) return;
    DevGuiRect placed;
    Placed(rect, false, [&](const DevGuiRect& local) {
        // Must come before measuring, because CalcTextSize uses the window's current font scale.
        ApplyFont(style.fontSize);
        ImGui::PushTextWrapPos(local.x + local.width);
        const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, local.width);
        const ImVec2 offset = Aligned(style.alignment, {local.width, local.height}, size);
        // Text larger than its rectangle starts at the top left edge, not outside it.
        ImGui::SetCursorPos({local.x + std::max(offset.x, 0.f), local.y + std::max(offset.y, 0.f)});
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopTextWrapPos();
        ApplyFont(0);
        const ImVec2 window = ImGui::GetWindowPos();
        placed = {window.x + local.x, window.y + local.y, local.width, local.height};
    });
    if (DevGuiRecord* r = Record(DevGuiWidget::Label, {}, placed)) {
        // A label shows its whole text, "##" included, so the record is filled by hand instead of
        // being cut at that mark.
        r->label.assign(text.data(), text.size());
        r->id = r->label;
        r->fontSize = style.fontSize;
        r->alignment = style.alignment;
    }
}

bool DevGui::Button(const DevGuiRect& rect, std::string_view label, const DevGuiStyle& style)
{
    if (!InPass("Button")) return false;
    bool pressed = false;
    DevGuiRect placed;
    Placed(rect, true, [&](const DevGuiRect& local) {
        ApplyFont(style.fontSize);
        ImGui::SetCursorPos({local.x, local.y});
        // Tells apart buttons with the same label in one window, which ImGui would otherwise treat
        // as a single item.
        ImGui::PushID(G().itemCounter++);
        pressed = ImGui::Button(CStr(label), {local.width, local.height});
        ImGui::PopID();
        ApplyFont(0);
        // Read before the host window ends, while the button is still ImGui's last item.
        placed = ItemRect();
    });
    if (TakeAction(ActionKind::Press, label)) pressed = true;
    if (DevGuiRecord* r = Record(DevGuiWidget::Button, label, placed)) {
        r->fontSize = style.fontSize;
        r->alignment = style.alignment;
        r->value = pressed;
    }
    return pressed;
}

// Containers -------------------------------------------------------------------------------------

bool DevGui::Begin(std::string_view title)
{
    if (!InPass("Begin")) return false;
    // Applies only when ImGui first sees the title, so a size the user drags later is kept. A
    // display of 1080 by 1920 gives 540 by 576.
    ImGui::SetNextWindowSize({G().displaySize.x * 0.5f, G().displaySize.y * 0.3f}, ImGuiCond_FirstUseEver);
    const bool open = ImGui::Begin(CStr(title), nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (!PushScope(DevGuiWidget::Window, 0)) {
        ImGui::End();
        return false;
    }
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    Record(DevGuiWidget::Window, title, {pos.x, pos.y, size.x, size.y});
    // False for a collapsed window as well, which still has to be closed with End.
    return open;
}

bool DevGui::Begin(std::string_view title, const DevGuiRect& rect)
{
    if (!InPass("Begin")) return false;
    // Set on each pass in display pixels as given, even inside another container; BeginArea, by
    // contrast, adds the outer window's position.
    ImGui::SetNextWindowPos({rect.x, rect.y});
    ImGui::SetNextWindowSize({rect.width, rect.height});
    const bool open = ImGui::Begin(CStr(title), nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
    if (!PushScope(DevGuiWidget::Window, 0)) {
        ImGui::End();
        return false;
    }
    Record(DevGuiWidget::Window, title, rect);
    return open;
}

void DevGui::End()
{
    CloseExpected(DevGuiWidget::Window, DevGuiWidget::WindowEnd, "End");
}

void DevGui::BeginArea(const DevGuiRect& rect)
{
    if (!InPass("BeginArea")) return;
    GuiState& g = G();
    DevGuiRect placed = rect;
    // An area is a separate ImGui window placed in display pixels, so a nested one is shifted by
    // its container: (10, 20) inside a window at (100, 50) lands at (110, 70).
    if (g.depth > 0) {
        const ImVec2 origin = ImGui::GetWindowPos();
        placed.x += origin.x;
        placed.y += origin.y;
    }
    ImGui::SetNextWindowPos({placed.x, placed.y});
    ImGui::SetNextWindowSize({std::max(rect.width, 1.f), std::max(rect.height, 1.f)});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.f, 0.f});
    char name[32];
    std::snprintf(name, sizeof(name), "##dg.area.%d", g.hostCounter++);
    ImGui::Begin(name, nullptr, kHostFlags);
    // The 1 stands for the padding variable pushed above, which stays pushed until CloseScope pops
    // it.
    if (!PushScope(DevGuiWidget::Area, 1)) {
        ImGui::End();
        ImGui::PopStyleVar();
        return;
    }
    Record(DevGuiWidget::Area, {}, placed);
}

void DevGui::EndArea()
{
    CloseExpected(DevGuiWidget::Area, DevGuiWidget::AreaEnd, "EndArea");
}

glm::vec2 DevGui::BeginScrollView(glm::vec2 scroll, float scrollbarWidth)
{
    if (!InPass("BeginScrollView")) return scroll;
    GuiState& g = G();
    EnsureContainer();
    int styleVars = 0;
    if (scrollbarWidth > 0.f) {
        ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, scrollbarWidth);
        ++styleVars;
    }
    ImGui::PushID(g.itemCounter++);
    ImGui::BeginChild("##dg.scroll", {0.f, 0.f}, false, ImGuiWindowFlags_AlwaysVerticalScrollbar);
    if (!PushScope(DevGuiWidget::ScrollView, styleVars)) {
        ImGui::EndChild();
        ImGui::PopID();
        if (styleVars) ImGui::PopStyleVar(styleVars);
        return scroll;
    }
    // The caller hands back what it was given; anything else is a request to scroll there.
    const ImGuiID id = ImGui::GetID("##dg.view");
    auto it = g.scrollReported.find(id);
    const float reported = it != g.scrollReported.end() ? it->second : 0.f;
    // If 100 was returned last time and 100 comes back, the view follows the user and may return
    // 130. If 0 comes back, it scrolls to 0. A view not seen before compares against 0, and only
    // the vertical offset is compared.
    if (std::abs(scroll.y - reported) > 0.5f) ImGui::SetScrollY(scroll.y);
    const glm::vec2 now{ImGui::GetScrollX(), ImGui::GetScrollY()};
    // SetScrollY takes effect when the child next begins, so the current offset is still the old
    // one and the request is returned instead. A request past the end is returned as asked, and
    // the next pass then reports the offset ImGui limited it to.
    const glm::vec2 result = std::abs(scroll.y - reported) > 0.5f ? scroll : now;
    if (it != g.scrollReported.end())
        it->second = result.y;
    else
        g.scrollReported.emplace(id, result.y);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    if (DevGuiRecord* r = Record(DevGuiWidget::ScrollView, {}, {pos.x, pos.y, size.x, size.y})) r->number = result.y;
    return result;
}

void DevGui::EndScrollView()
{
    CloseExpected(DevGuiWidget::ScrollView, DevGuiWidget::ScrollViewEnd, "EndScrollView");
}

// Layout controls ------------------------------------------------------------------------------

bool DevGui::Button(std::string_view label, float height, const DevGuiStyle& style)
{
    if (!InPass("Button")) return false;
    // Comes before the font is set, since the scale would otherwise apply to whatever window was
    // current before the container opened.
    EnsureContainer();
    ApplyFont(style.fontSize);
    ImGui::PushID(G().itemCounter++);
    // A width of -FLT_MIN stretches the button to the right edge of the container.
    bool pressed = ImGui::Button(CStr(label), {-FLT_MIN, height});
    ImGui::PopID();
    ApplyFont(0);
    if (TakeAction(ActionKind::Press, label)) pressed = true;
    if (DevGuiRecord* r = Record(DevGuiWidget::Button, label, ItemRect())) {
        r->fontSize = style.fontSize;
        r->alignment = style.alignment;
        r->value = pressed;
    }
    return pressed;
}

void DevGui::Label(std::string_view text, float height, const DevGuiStyle& style)
{
    if (!InPass("Label")) return;
    EnsureContainer();
    ApplyFont(style.fontSize);
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (height > 0.f) {
        const ImVec2 after = ImGui::GetCursorPos();
        // Fills up to the requested height, less the spacing ImGui adds after an item. For height
        // 40 with text 20 high and spacing 4, the cursor has moved 24, so the filler is 12 and the
        // next control starts at 40.
        if (after.y < start.y + height) ImGui::Dummy({1.f, start.y + height - after.y - ImGui::GetStyle().ItemSpacing.y});
    }
    ApplyFont(0);
    if (DevGuiRecord* r = Record(DevGuiWidget::Label, {}, ItemRect())) {
        r->label.assign(text.data(), text.size());
        r->id = r->label;
        r->fontSize = style.fontSize;
        r->alignment = style.alignment;
    }
}

bool DevGui::Toggle(std::string_view label, bool& value)
{
    if (!InPass("Toggle")) return false;
    EnsureContainer();
    const bool before = value;
    ImGui::PushID(G().itemCounter++);
    ImGui::Checkbox(CStr(label), &value);
    ImGui::PopID();
    // A queued action wins over a click in the same pass. Setting the value it already has makes
    // the result false, as nothing changed.
    if (Action* a = TakeAction(ActionKind::Toggle, label)) value = a->flag;
    if (DevGuiRecord* r = Record(DevGuiWidget::Toggle, label, ItemRect())) r->value = value;
    return value != before;
}

bool DevGui::Slider(std::string_view label, float& value, float min, float max)
{
    if (!InPass("Slider")) return false;
    EnsureContainer();
    const float before = value;
    ImGui::PushID(G().itemCounter++);
    ImGui::SliderFloat(CStr(label), &value, min, max);
    ImGui::PopID();
    // std::clamp needs its bounds in order, so they are sorted for sliders that run from high to
    // low: with min 10 and max 0, an action of 15 gives 10.
    if (Action* a = TakeAction(ActionKind::Slider, label)) value = std::clamp(a->number, std::min(min, max), std::max(min, max));
    if (DevGuiRecord* r = Record(DevGuiWidget::Slider, label, ItemRect())) r->number = value;
    return value != before;
}

bool DevGui::TextField(std::string_view id, std::string& text, float height, const DevGuiStyle& style)
{
    if (!InPass("TextField")) return false;
    EnsureContainer();
    ApplyFont(style.fontSize);
    int styleVars = 0;
    if (height > 0.f) {
        // Splits the spare height above and below the text: 40 with a font of 20 gives 10 each.
        // The font size read here already includes the scale set above.
        const float padding = std::max((height - ImGui::GetFontSize()) * 0.5f, 0.f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, padding});
        ++styleVars;
    }
    ImGui::PushID(G().itemCounter++);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The visible label is left out: the id names the field.
    G().scratch.assign("##");
    G().scratch.append(id.data(), id.size());
    bool edited = ImGui::InputText(G().scratch.c_str(), &text);
    ImGui::PopID();
    if (styleVars) ImGui::PopStyleVar(styleVars);
    ApplyFont(0);
    if (Action* a = TakeAction(ActionKind::Text, id)) {
        text = a->text;
        // Queued text counts as an edit even when it equals the old text, unlike Toggle and
        // Slider, which compare values.
        edited = true;
    }
    if (DevGuiRecord* r = Record(DevGuiWidget::TextField, id, ItemRect())) {
        r->fontSize = style.fontSize;
        r->alignment = style.alignment;
        r->value = edited;
        r->text = text;
    }
    return edited;
}

// Records and driving ----------------------------------------------------------------------------

void DevGui::SetRecording(bool on)
{
    G().recording = on;
}

// Called from inside a pass, this still gives the previous one. The records stay intact during the
// next pass and are overwritten by the one after it, so copy what must last longer.
std::span<const DevGuiRecord> DevGui::LastPass()
{
    const RecordBuffer& b = G().records[G().current ^ 1];
    return {b.items.data(), b.count};
}

const DevGuiRecord* DevGui::Find(DevGuiWidget widget, std::string_view name)
{
    for (const DevGuiRecord& r : LastPass())
        if (r.widget == widget && (r.id == name || r.label == name)) return &r;
    return nullptr;
}

std::string DevGui::Describe()
{
    // Indexed by the value of DevGuiWidget, so the names must keep the order of that enum and grow
    // with it.
    static constexpr const char* kNames[] = {"Window", "WindowEnd", "Area", "AreaEnd", "ScrollView", "ScrollViewEnd",
                                             "Box", "Label", "Button", "Toggle", "Slider", "TextField"};
    std::string out;
    for (const DevGuiRecord& r : LastPass()) {
        out.append(static_cast<std::size_t>(r.depth) * 2, ' ');
        out += kNames[static_cast<int>(r.widget)];
        if (!r.label.empty()) out += " " + r.label;
        if (r.widget == DevGuiWidget::TextField) out += " [" + r.text + "]";
        out += "\n";
    }
    return out;
}

// Queues the press for one pass only. If no control takes it there, it is dropped and counted by
// UnmatchedActions, which also happens when no passes are registered.
void DevGui::Press(std::string_view name)
{
    Install();
    G().incoming.push_back({ActionKind::Press, std::string(name), {}, false, 0.f, false});
}

void DevGui::SetText(std::string_view name, std::string text)
{
    Install();
    G().incoming.push_back({ActionKind::Text, std::string(name), std::move(text), false, 0.f, false});
}

void DevGui::SetToggle(std::string_view name, bool value)
{
    Install();
    G().incoming.push_back({ActionKind::Toggle, std::string(name), {}, value, 0.f, false});
}

void DevGui::SetSlider(std::string_view name, float value)
{
    Install();
    G().incoming.push_back({ActionKind::Slider, std::string(name), {}, false, value, false});
}

int DevGui::UnmatchedActions()
{
    return G().unmatched;
}

std::int64_t DevGui::PassCount()
{
    return G().passCount;
}

// Window back end --------------------------------------------------------------------------------

bool DevGui::AttachSdl([[maybe_unused]] SDL_Window* window, [[maybe_unused]] SDL_Renderer* renderer)
{
#if WNX_IMGUI_SDLRENDERER
    if (!window || !renderer) return false;
    Install();
    EnsureContext();
    // Drops an earlier attachment first, so the back ends are not initialised twice. If the new
    // one then fails, the GUI is left without a window.
    DetachSdl();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) return false;
    if (!ImGui_ImplSDLRenderer_Init(renderer)) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    // Stored only after both halves have started, because RunPasses draws through the renderer as
    // soon as it is set. The caller must keep both objects alive until the back end is detached.
    G().sdlWindow = window;
    G().sdlRenderer = renderer;
    return true;
#else
    Log::Error("DevGui: this build has no SDL_Renderer back end for the developer GUI.");
    return false;
#endif
}

void DevGui::DetachSdl()
{
    DetachBackEnd(G());
}

bool DevGui::ProcessSdlEvent([[maybe_unused]] const SDL_Event& event)
{
#if WNX_IMGUI_SDLRENDERER
    GuiState& g = G();
    if (!g.sdlRenderer || !g.context) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui updates these flags in NewFrame, so the answer reflects the state at the last pass and
    // not yet the event just handed over.
    return io.WantCaptureMouse || io.WantCaptureKeyboard || io.WantTextInput;
#else
    return false;
#endif
}

} // namespace engine
