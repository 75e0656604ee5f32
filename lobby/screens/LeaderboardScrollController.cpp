#include "lobby/screens/LeaderboardScrollController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/Easing.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/UserController.h"
#include "server/protocol/ServerTimeController.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <cmath>

namespace Lobby::Screens {
namespace {

using Model::Generated::DateTime;
using Model::Generated::InboxMilestone;

// A label that isn't assigned is skipped, so a layout may leave out any of its texts.
void SetLabel(const engine::Ref<engine::Text>& label, std::string text)
{
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

// Calls SetActive only when the state really changes, so repeated updates of a row cost nothing
// here.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown)
{
    if (engine::GameObject* g = go.Get(); g && g->ActiveSelf() != shown) g->SetActive(shown);
}

// Prefers the laid-out height and falls back to the size delta while that is zero, as for a
// template that has had no layout yet.
float RectHeight(const engine::RectTransform* rect)
{
    if (!rect) return 0.f;
    const float h = rect->GetRect().height;
    return h > 0.f ? h : rect->SizeDelta().y;
}

} // namespace

// LeaderboardScrollItem ---------------------------------------------------------------------------

LeaderboardScrollItem::ShiftType LeaderboardScrollItem::ShiftOf(const std::optional<int>& shift)
{
    // A missing shift and a shift of 0 are different cases: the first hides the whole marker, the
    // second shows the one for an unchanged place.
    if (!shift) return ShiftType::None;
    if (*shift == 0) return ShiftType::Equals;
    return *shift > 0 ? ShiftType::Positive : ShiftType::Negative;
}

// Missing points give an empty text, while zero points give "--".
std::string LeaderboardScrollItem::PointsText(const std::optional<int>& points)
{
    if (!points) return {};
    return *points == 0 ? std::string("--") : std::to_string(*points);
}

float LeaderboardScrollItem::SetUser(const LeaderboardUser& user, bool isMaxScoreChallenge)
{
    SetLabel(data.positionLabel, user.Position == NoPosition ? std::string("--") : std::to_string(user.Position));
    SetLabel(data.playerName, TextProvider::GetNickname(user.Nickname.value_or(std::string()), user.Id));
    SetLabel(data.points, PointsText(isMaxScoreChallenge ? user.MaxPoints : user.TotalPoints));
    const ShiftType shift = ShiftOf(user.Shift);
    if (!data.rootShiftItems) return data.itemHeight;
    SetShown(data.rootShiftItems, shift != ShiftType::None);
    if (shift == ShiftType::None) return data.itemHeight;
    for (const PositionShiftItem& item : data.shiftItems) {
        const bool match = item.Type == shift;
        SetShown(item.Root, match);
        if (match && item.Label) item.Label->SetText(std::to_string(*user.Shift));
    }
    return data.itemHeight;
}

int LeaderboardScrollItem::GetPosition() const
{
    const engine::Text* label = data.positionLabel.Get();
    if (!label) return 0;
    const std::string& text = label->GetText();
    int value = 0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i >= text.size()) return 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        if (value > (std::numeric_limits<int>::max() - 9) / 10) return 0;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// LeaderboardFirstPlaceItem -----------------------------------------------------------------------

void LeaderboardFirstPlaceItem::Init(const Server::ServerTimeController* serverTimeController,
                                     Logic::ChallengesController* challengesController, rx::CompositeDisposable* lifetime)
{
    run_.serverTimeController = serverTimeController;
    run_.challengesController = challengesController;
    run_.currentChallengeController = nullptr;
    if (!challengesController || !lifetime) return;
    engine::Ref<LeaderboardFirstPlaceItem> self(this);
    challengesController->OnChallengePeriodStarts()
        .Subscribe([self](const std::string& name) {
            if (LeaderboardFirstPlaceItem* item = self.Get()) item->OnChallengePeriodStarts(name);
        })
        .AddTo(*lifetime);
}

void LeaderboardFirstPlaceItem::OnChallengePeriodStarts(std::string_view challengeName)
{
    // Only the start of a "daily" period renews the countdown text; other period names are
    // ignored.
    if (challengeName == "daily") RefreshNotAvailableIndicator();
}

void LeaderboardFirstPlaceItem::SetUser(const LeaderboardUser* user, Logic::ChallengeController* controller)
{
    run_.currentChallengeController = controller;
    if (user) {
        run_.currentData = *user;
        GetGameObject()->SetActive(true);
        SetLabel(data.nickname, TextProvider::GetNickname(user->Nickname.value_or(std::string()), user->Id));
        const bool isMax = controller && controller->Challenge() && controller->Challenge()->IsMaxScoreChallenge();
        const std::optional<int>& points = isMax ? user->MaxPoints : user->TotalPoints;
        SetLabel(data.score, points ? std::to_string(*points) : std::string());
    } else {
        run_.currentData.reset();
        GetGameObject()->SetActive(false);
        SetLabel(data.nickname, {});
        SetLabel(data.score, {});
    }
    const bool notAvailable = RefreshNotAvailableIndicator();
    std::string description;
    if (controller && controller->Challenge())
        description = TextProvider::GetChallengeDescription(controller->Challenge()->Type().Value().value_or(std::string()));
    SetLabel(data.description, std::move(description));
    if (engine::Text* label = data.description.Get()) label->GetGameObject()->SetActive(!notAvailable);
}

// Counts the steps left until the limit, rounded up, in microseconds. With a step of 60 minutes, a
// gap of 150 minutes gives 3 and a gap of exactly 120 gives 2; at or past the limit the result is
// 0.
std::int64_t LeaderboardFirstPlaceItem::StepsUntil(DateTime now, DateTime limit, std::int64_t stepMinutes)
{
    if (!(now < limit)) return 0;
    // A step under a minute would never let the count move on.
    const std::int64_t step = std::max<std::int64_t>(1, stepMinutes) * 60'000'000;
    const std::int64_t gap = (limit - now).count();
    return (gap + step - 1) / step;
}

bool LeaderboardFirstPlaceItem::RefreshNotAvailableIndicator()
{
    const auto* challenge =
        run_.currentChallengeController ? run_.currentChallengeController->Challenge().get() : nullptr;
    if (run_.currentData && run_.currentData->WonAt && challenge && run_.serverTimeController) {
        const std::int64_t duration = challenge->Duration().Value();
        const std::int64_t limitMinutes = static_cast<std::int64_t>(challenge->WinRateLimit().Value()) * duration;
        const DateTime limit = *run_.currentData->WonAt + std::chrono::minutes(limitMinutes);
        const std::int64_t step = duration / std::max(1, run_.currentChallengeController->GetDaysCount());
        const std::int64_t count = StepsUntil(run_.serverTimeController->Now(), limit, step);
        if (engine::Text* label = data.notAvailableText.Get()) {
            label->SetText(StringHelper::TranslateSafeFormat("winner_reward_not_available", {count}));
            label->GetGameObject()->SetActive(true);
        }
        return true;
    }
    if (engine::Text* label = data.notAvailableText.Get()) label->GetGameObject()->SetActive(false);
    return false;
}

// Milestone rows ----------------------------------------------------------------------------------

void LeaderboardMilestoneRewardItem::SetReward(std::string_view, int count)
{
    SetLabel(data.count, std::to_string(count));
}

LeaderboardMilestoneRewardItem* LeaderboardMilestoneScrollItem::GetPrototype(std::string_view rewardName) const
{
    for (const RewardPrototype& p : data.rewardPrototypes)
        if (p.Name == rewardName) return p.Prototype.Get();
    return nullptr;
}

void LeaderboardMilestoneScrollItem::AddRewardView(std::string_view type, int count)
{
    LeaderboardMilestoneRewardItem* prototype = GetPrototype(type);
    if (!prototype) return;
    // The copy goes under the prototype's own parent, so the layout group there places it beside
    // the other rewards.
    engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(),
                                                           prototype->GetTransform()->Parent(), false);
    // The prototype may be hidden, and its copy would then start out hidden too.
    copy->SetActive(true);
    if (auto* item = copy->GetComponent<LeaderboardMilestoneRewardItem>()) item->SetReward(type, count);
}

float LeaderboardMilestoneScrollItem::SetData(std::string_view milestoneName, const std::vector<Model::Generated::Balance>& rewards)
{
    SetLabel(data.milestoneName, TextProvider::GetChallengeMilestoneName(std::string(milestoneName)));
    for (const Model::Generated::Balance& balance : rewards)
        for (const auto& [material, count] : balance.GetNotEmptyPairs()) AddRewardView(material, count);
    for (const RewardPrototype& p : data.rewardPrototypes)
        if (LeaderboardMilestoneRewardItem* proto = p.Prototype.Get()) proto->GetGameObject()->SetActive(false);
    return data.height;
}

// LeaderboardScrollController ---------------------------------------------------------------------

void LeaderboardScrollController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                       rx::CompositeDisposable* lifetime)
{
    run_.userController = container ? container->GetService<Logic::UserController>() : nullptr;
    auto* time = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    auto* challenges = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    if (engine::RectTransform* viewport = data.viewport.Get()) run_.viewportSizeDeltaY = viewport->SizeDelta().y;
    if (LeaderboardFirstPlaceItem* first = data.firstPlaceItem.Get()) first->Init(time, challenges, lifetime);
    run_.milestoneItemsDict.clear();
    for (const MilestoneItem& item : data.milestoneItems) {
        engine::GameObject* prototype = item.ItemPrototype.Get();
        if (!prototype) continue;
        prototype->SetActive(false);
        if (!run_.milestoneItemsDict.emplace(item.MilestoneName, item.ItemPrototype).second)
            engine::Log::Warning("LeaderboardScrollController: milestone row \"" + item.MilestoneName + "\" given twice");
    }
    for (SimpleTemplatesPool* pool : {data.itemsPool.Get(), data.delimetersPool.Get()})
        if (pool && pool->data.Template) pool->data.Template->GetGameObject()->SetActive(false);
}

void LeaderboardScrollController::OnEnable()
{
    if (engine::ScrollRect* scroll = data.scrollRect.Get(); scroll && !run_.listener)
        run_.listener =
            scroll->OnValueChanged().AddListener(this, &LeaderboardScrollController::OnScrollPositionChanged);
}

void LeaderboardScrollController::OnDisable()
{
    // Only this list's own listener: the view's other listeners are not this list's to drop.
    if (engine::ScrollRect* scroll = data.scrollRect.Get(); scroll && run_.listener)
        scroll->OnValueChanged().RemoveListener(run_.listener);
    run_.listener = 0;
}

void LeaderboardScrollController::SetData(const std::vector<LeaderboardUser>& records, Logic::ChallengeController* controller)
{
    run_.currentData = records;
    run_.hasData = true;
    run_.selectedChallengeController = controller;
    ClearBoard();
    UpdateScrollView();
}

void LeaderboardScrollController::ClearBoard()
{
    if (LeaderboardFirstPlaceItem* first = data.firstPlaceItem.Get()) first->SetUser(nullptr, nullptr);
    if (engine::ScrollRect* scroll = data.scrollRect.Get()) scroll->StopMovement();
    engine::GameObject* own = data.localPlayerItem ? data.localPlayerItem->GetGameObject() : nullptr;
    for (ScrollEntry& entry : run_.scrollEntries) {
        engine::GameObject* item = entry.ScrollItem.Get();
        // The own row's item is the list's for good: hidden below, never destroyed.
        if (!item || item == own) continue;
        if (auto* pooled = item->GetComponent<PoolableObject>(); pooled && pooled->ParentPool())
            pooled->ReturnToPool();
        else
            engine::Object::Destroy(item);
    }
    if (own) own->SetActive(false);
    run_.scrollEntries.clear();
    run_.entriesHeight = 0.f;
    if (engine::ScrollRect* scroll = data.scrollRect.Get())
        if (engine::RectTransform* content = scroll->Content()) content->SetAnchoredPosition({0.f, 0.f});
}

float LeaderboardScrollController::Append(ScrollEntry entry)
{
    run_.entriesHeight += entry.ItemHeight;
    run_.scrollEntries.push_back(std::move(entry));
    return run_.entriesHeight;
}

bool LeaderboardScrollController::IsMaxScore() const
{
    return run_.selectedChallengeController && run_.selectedChallengeController->Challenge() &&
           run_.selectedChallengeController->Challenge()->IsMaxScoreChallenge();
}

int LeaderboardScrollController::PlayerId() const
{
    return run_.userController ? run_.userController->User.Id().Value() : 0;
}

void LeaderboardScrollController::UpdateScrollView()
{
    LeaderboardFirstPlaceItem* first = data.firstPlaceItem.Get();
    if (run_.currentData.empty()) {
        if (first) first->SetUser(nullptr, run_.selectedChallengeController);
        return;
    }
    engine::ScrollRect* scroll = data.scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (engine::RectTransform* viewport = data.viewport.Get())
        viewport->SetSizeDelta({viewport->SizeDelta().x, run_.viewportSizeDeltaY});
    SimpleTemplatesPool* rows = data.itemsPool.Get();
    const float rowHeight = rows && rows->data.Template ? rows->data.Template->RectTransform()->SizeDelta().y : 0.f;
    const auto* challenge =
        run_.selectedChallengeController ? run_.selectedChallengeController->Challenge().get() : nullptr;
    run_.scrollEntries.reserve(run_.currentData.size() + 8);
    for (std::size_t i = 0; i < run_.currentData.size(); ++i) {
        const LeaderboardUser& record = run_.currentData[i];
        if (record.Position == SeparatorPosition)
            if (SimpleTemplatesPool* separators = data.delimetersPool.Get(); separators && separators->data.Template)
                Append({nullptr, -1, RectHeight(separators->data.Template->RectTransform()), separators, nullptr});
        if (record.Position == 1) {
            if (first) {
                first->SetUser(&record, run_.selectedChallengeController);
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(first->RectTransform());
            }
            continue;
        }
        if (record.Cursors && record.Cursors->is_array() && challenge) {
            for (const auto& name : record.Cursors->Tree()) {
                if (!name.is_string()) continue;
                const std::string& cursor = name.get_ref<const std::string&>();
                for (const InboxMilestone& milestone : challenge->InboxMilestones().Items())
                    if (milestone.Name && *milestone.Name == cursor) {
                        CreateMilestoneItemEntry(&milestone);
                        break;
                    }
            }
        }
        Append({nullptr, static_cast<int>(i), rowHeight, rows, nullptr});
    }
    if (content) {
        auto sizeY = [](const engine::Transform* t) {
            const auto* rect = dynamic_cast<const engine::RectTransform*>(t);
            return rect ? rect->SizeDelta().y : 0.f;
        };
        const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
        const float c = canvas ? sizeY(canvas->GetTransform()) : 0.f;
        const float p = scroll ? std::abs(sizeY(scroll->GetTransform()->Parent())) : 0.f;
        const float r = scroll ? std::abs(sizeY(scroll->GetTransform())) : 0.f;
        // Never shorter than its rows: a canvas taller than the view's frame left the last rows
        // out of reach.
        const float height =
            std::max(run_.entriesHeight + 0.5f * rowHeight - (c - p - r), run_.entriesHeight + 0.5f * rowHeight);
        content->SetSizeDelta({content->SizeDelta().x, height});
    }
    OnScrollContent(0.f);
}

void LeaderboardScrollController::CreateMilestoneItemEntry(const InboxMilestone* milestone)
{
    const std::string key = milestone ? milestone->GetMilestoneRuleType() : std::string(OthersMilestone);
    auto it = run_.milestoneItemsDict.find(key);
    engine::GameObject* prototype = it == run_.milestoneItemsDict.end() ? nullptr : it->second.Get();
    engine::ScrollRect* scroll = data.scrollRect.Get();
    if (!prototype || !scroll || !scroll->Content()) return;
    engine::GameObject* copy = engine::Object::Instantiate(prototype, scroll->Content(), false);
    copy->SetActive(false);
    auto* item = copy->GetComponent<LeaderboardMilestoneScrollItem>();
    static const std::vector<Model::Generated::Balance> none;
    const float height = item ? item->SetData(key, milestone && milestone->Rewards() ? *milestone->Rewards() : none) : 0.f;
    Append({copy, -1, height, nullptr, nullptr});
}

void LeaderboardScrollController::OnScrollPositionChanged(glm::vec2)
{
    engine::ScrollRect* scroll = data.scrollRect.Get();
    if (engine::RectTransform* content = scroll ? scroll->Content() : nullptr) OnScrollContent(content->AnchoredPosition().y);
}

void LeaderboardScrollController::OnScrollContent(float s)
{
    if (!run_.hasData || run_.isLoading) return;
    engine::ScrollRect* scroll = data.scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    const float v = data.viewport ? data.viewport->GetRect().height : 0.f;
    const int playerId = PlayerId();
    const bool isMax = IsMaxScore();
    float y0 = 0.f;
    for (ScrollEntry& entry : run_.scrollEntries) {
        const float h = entry.ItemHeight;
        float y = y0 - h / 2.f;
        const LeaderboardUser* user = EntryData(entry);
        if (user && playerId != 0 && user->Id == playerId) {
            y = std::min(y, -h / 2.f - s);
            if (y < h / 2.f - s - v) y = h / 2.f - s - v;
            LeaderboardScrollItem* own = data.localPlayerItem.Get();
            if (own && !entry.ScrollItem) {
                own->GetGameObject()->SetActive(true);
                entry.ScrollItem = own->GetGameObject();
                entry.cachedTransform = own->RectTransform();
                entry.ItemHeight = own->SetUser(*user, isMax);
            }
            if (engine::RectTransform* rect = entry.cachedTransform.Get()) {
                rect->SetAsLastSibling();
                rect->SetAnchoredPosition({0.f, y});
            }
        } else {
            const bool inRange = -h - s - v <= y && y <= h - s;
            engine::GameObject* item = entry.ScrollItem.Get();
            if (inRange) {
                if (!item && entry.Pool) {
                    PoolableObject* spawned = entry.Pool->SpawnObject();
                    if (spawned) {
                        item = spawned->GetGameObject();
                        spawned->GetTransform()->SetParent(content, false);
                        // A row the pool has just made at the root carries the canvas's scale.
                        spawned->GetTransform()->SetLocalScale({1.f, 1.f, 1.f});
                        item->SetActive(true);
                        entry.ScrollItem = item;
                        entry.cachedTransform = spawned->RectTransform();
                        entry.cachedTransform->SetAnchoredPosition({0.f, y});
                        if (auto* row = dynamic_cast<LeaderboardScrollItem*>(spawned); row && user)
                            row->SetUser(*user, isMax);
                    }
                } else if (item && !item->ActiveSelf()) {
                    item->SetActive(true);
                    if (!entry.cachedTransform) entry.cachedTransform = item->GetComponent<engine::RectTransform>();
                    if (engine::RectTransform* rect = entry.cachedTransform.Get()) rect->SetAnchoredPosition({0.f, y});
                }
            } else if (item) {
                auto* pooled = entry.Pool ? item->GetComponent<PoolableObject>() : nullptr;
                if (pooled && pooled->ParentPool()) {
                    pooled->ReturnToPool();
                    entry.ScrollItem = nullptr;
                    entry.cachedTransform = nullptr;
                } else if (item->ActiveSelf()) {
                    item->SetActive(false);
                }
            }
        }
        y0 -= entry.ItemHeight;
    }
}

void LeaderboardScrollController::StartScroll(float targetY)
{
    engine::ScrollRect* scroll = data.scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    run_.scrollTween.active = true;
    run_.scrollTween.elapsed = 0.f;
    run_.scrollTween.from = content->AnchoredPosition();
    run_.scrollTween.to = {run_.scrollTween.from.x, targetY};
}

void LeaderboardScrollController::ScrollToTop()
{
    run_.scrollTween.active = false;
    StartScroll(0.f);
}

void LeaderboardScrollController::OnScrollToItem(LeaderboardScrollItem* item)
{
    run_.scrollTween.active = false;
    if (!item) return;
    const int p = item->GetPosition();
    float sum = 0.f;
    for (const ScrollEntry& entry : run_.scrollEntries) {
        sum += entry.ItemHeight;
        const LeaderboardUser* user = EntryData(entry);
        if (user && user->Position == p - 1) break;
    }
    const float v = data.viewport ? data.viewport->GetRect().height : 0.f;
    StartScroll(sum - v / 2.f);
}

void LeaderboardScrollController::Update()
{
    if (!run_.scrollTween.active) return;
    engine::ScrollRect* scroll = data.scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) {
        run_.scrollTween.active = false;
        return;
    }
    run_.scrollTween.elapsed += engine::Time::DeltaTime();
    const float t = std::min(1.f, run_.scrollTween.elapsed / ScrollDuration);
    const float eased = QZR::Easing::EaseOut(t, QZR::EasingType::Quadratic);
    content->SetAnchoredPosition(run_.scrollTween.from + (run_.scrollTween.to - run_.scrollTween.from) * eased);
    OnScrollContent(content->AnchoredPosition().y);
    if (t >= 1.f) run_.scrollTween.active = false;
}

// Building ------------------------------------------------------------------------------------------

namespace {

engine::Text* RowLabel(engine::Transform* parent, std::string name, float x, float width, int size = 34)
{
    engine::Text* label = engine::UiFactory::CreateText(parent, std::move(name), "", size, {width, 60.f});
    label->SetRaycastTarget(false);
    label->SetColor(engine::Color::White());
    label->SetAlignment(engine::TextAnchor::MiddleLeft);
    label->GetRectTransform()->SetAnchoredPosition({x, 0.f});
    return label;
}

// Anchored along the content's top edge, centred on its anchored y.
engine::RectTransform* TopRow(engine::Transform* parent, std::string name, float height)
{
    engine::RectTransform* rect = engine::UiFactory::CreateRect(parent, std::move(name), {0.f, height});
    // OnScrollContent relies on this: with top anchors and a centred pivot, an anchored y of -h /
    // 2 puts the first row flush with the content's top.
    rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rect->SetPivot({0.5f, 0.5f});
    return rect;
}

LeaderboardScrollItem* PlayerRow(engine::Transform* parent, std::string name, float height, const engine::Color& colour)
{
    engine::RectTransform* rect = TopRow(parent, std::move(name), height);
    engine::UiFactory::CreatePanel(rect, "Background", colour)->SetRaycastTarget(false);
    auto* row = rect->GetGameObject()->AddComponent<LeaderboardScrollItem>();
    row->data.itemHeight = height;
    row->data.positionLabel = RowLabel(rect, "Position", -420.f, 120.f);
    row->data.playerName = RowLabel(rect, "Name", -80.f, 520.f);
    row->data.points = RowLabel(rect, "Points", 330.f, 200.f);
    engine::RectTransform* shifts = engine::UiFactory::CreateRect(rect, "Shift", {80.f, 60.f});
    shifts->SetAnchoredPosition({470.f, 0.f});
    row->data.rootShiftItems = shifts->GetGameObject();
    using Shift = LeaderboardScrollItem::ShiftType;
    for (const auto& [type, marker] : {std::pair{Shift::Equals, "Equals"}, std::pair{Shift::Positive, "Positive"},
                                       std::pair{Shift::Negative, "Negative"}}) {
        engine::RectTransform* root = engine::UiFactory::CreateRect(shifts, marker, {80.f, 60.f});
        engine::Text* label = type == Shift::Equals ? nullptr : RowLabel(root, "Value", 0.f, 80.f, 26);
        row->data.shiftItems.push_back({type, root->GetGameObject(), label});
    }
    return row;
}

SimpleTemplatesPool* Pool(engine::Transform* parent, std::string name, PoolableObject* prototype)
{
    engine::RectTransform* rect = engine::UiFactory::CreateRect(parent, std::move(name), {0.f, 0.f});
    auto* pool = rect->GetGameObject()->AddComponent<SimpleTemplatesPool>();
    pool->data.Template = prototype;
    return pool;
}

} // namespace

LeaderboardScrollController* LeaderboardScrollController::Build(engine::Transform* parent, std::string name, glm::vec2 viewSize,
                                                                const std::vector<std::string>& milestoneRuleTypes)
{
    constexpr float RowHeight = 100.f;
    const engine::Color rowColour(0.f, 0.f, 0.f, 0.3f);
    engine::RectTransform* root = engine::UiFactory::CreateRect(parent, std::move(name), {viewSize.x, viewSize.y + 260.f});
    auto* controller = root->GetGameObject()->AddComponent<LeaderboardScrollController>();

    engine::RectTransform* firstRect = engine::UiFactory::CreateRect(root, "FirstPlace", {viewSize.x, 240.f});
    firstRect->SetAnchoredPosition({0.f, viewSize.y / 2.f + 10.f});
    engine::UiFactory::CreatePanel(firstRect, "Background", engine::Color(1.f, 0.8f, 0.2f, 0.35f))->SetRaycastTarget(false);
    auto* first = firstRect->GetGameObject()->AddComponent<LeaderboardFirstPlaceItem>();
    first->data.nickname = RowLabel(firstRect, "Nickname", 0.f, 800.f, 44);
    first->data.nickname->GetRectTransform()->SetAnchoredPosition({0.f, 70.f});
    first->data.score = RowLabel(firstRect, "Score", 0.f, 400.f, 40);
    first->data.score->GetRectTransform()->SetAnchoredPosition({0.f, 10.f});
    first->data.description = RowLabel(firstRect, "Description", 0.f, 900.f, 28);
    first->data.description->GetRectTransform()->SetAnchoredPosition({0.f, -60.f});
    first->data.notAvailableText = RowLabel(firstRect, "NotAvailable", 0.f, 900.f, 28);
    first->data.notAvailableText->GetRectTransform()->SetAnchoredPosition({0.f, -60.f});
    for (engine::Text* label : {first->data.nickname.Get(), first->data.score.Get(), first->data.description.Get(),
                                first->data.notAvailableText.Get()})
        label->SetAlignment(engine::TextAnchor::MiddleCenter);
    controller->data.firstPlaceItem = first;

    // The content's height counts the canvas height less the view's and its parent's; a frame
    // as tall as the canvas less the view makes it the rows' height and half a row.
    const engine::Canvas* canvas = parent ? parent->GetComponentInParent<engine::Canvas>(true) : nullptr;
    const auto* canvasRect = canvas ? dynamic_cast<const engine::RectTransform*>(canvas->GetTransform()) : nullptr;
    const float canvasHeight = canvasRect && canvasRect->SizeDelta().y > 0.f ? canvasRect->SizeDelta().y : 1920.f;
    engine::RectTransform* frame =
        engine::UiFactory::CreateRect(root, "ListFrame", {viewSize.x, std::max(0.f, canvasHeight - viewSize.y)});
    frame->SetAnchoredPosition({0.f, -130.f});
    engine::ScrollRect* scroll = engine::UiFactory::CreateScrollView(frame, "List", viewSize);
    if (auto* back = scroll->GetGameObject()->GetComponent<engine::Image>()) back->SetColor(engine::Color(0.f, 0.f, 0.f, 0.2f));
    engine::RectTransform* content = scroll->Content();
    // The list places its rows itself.
    if (auto* group = content->GetGameObject()->GetComponent<engine::VerticalLayoutGroup>()) engine::Object::DestroyImmediate(group);
    if (auto* fitter = content->GetGameObject()->GetComponent<engine::ContentSizeFitter>()) engine::Object::DestroyImmediate(fitter);
    controller->data.scrollRect = scroll;
    controller->data.viewport = dynamic_cast<engine::RectTransform*>(content->Parent());

    controller->data.localPlayerItem =
        PlayerRow(content, "LocalPlayer", RowHeight, engine::Color(0.2f, 0.6f, 1.f, 0.6f));
    if (auto* back = controller->data.localPlayerItem->GetGameObject()->GetComponentInChildren<engine::Image>(true))
        back->SetRaycastTarget(true);
    auto* ownPress = controller->data.localPlayerItem->GetGameObject()->AddComponent<engine::Button>();
    ownPress->OnClick().AddListener(controller, &LeaderboardScrollController::ScrollToLocalPlayer);
    controller->data.localPlayerItem->GetGameObject()->SetActive(false);

    engine::RectTransform* templates = engine::UiFactory::CreateRect(root, "Templates", {0.f, 0.f});
    LeaderboardScrollItem* row = PlayerRow(templates, "Row", RowHeight, rowColour);
    controller->data.itemsPool = Pool(root, "RowsPool", row);
    engine::RectTransform* separator = TopRow(templates, "Separator", 60.f);
    RowLabel(separator, "Dots", 0.f, 400.f)->SetText("...");
    controller->data.delimetersPool =
        Pool(root, "SeparatorsPool", separator->GetGameObject()->AddComponent<PoolableObject>());

    std::vector<std::string> kinds = milestoneRuleTypes;
    kinds.emplace_back(OthersMilestone);
    for (const std::string& kind : kinds) {
        engine::RectTransform* rect = TopRow(templates, "Milestone_" + kind, 95.f);
        engine::UiFactory::CreatePanel(rect, "Background", engine::Color(0.9f, 0.5f, 0.1f, 0.4f))->SetRaycastTarget(false);
        auto* milestone = rect->GetGameObject()->AddComponent<LeaderboardMilestoneScrollItem>();
        milestone->data.milestoneName = RowLabel(rect, "Name", -250.f, 500.f);
        engine::RectTransform* rewards = engine::UiFactory::CreateRect(rect, "Rewards", {400.f, 80.f});
        rewards->SetAnchoredPosition({300.f, 0.f});
        auto* group = rewards->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        group->SetChildForceExpandWidth(false);
        for (const char* material : {"spin", "ticket", "trainingTicket", "friendGift"}) {
            engine::RectTransform* reward = engine::UiFactory::CreateRect(rewards, material, {90.f, 80.f});
            auto* item = reward->GetGameObject()->AddComponent<LeaderboardMilestoneRewardItem>();
            item->data.count = RowLabel(reward, "Count", 0.f, 90.f, 28);
            milestone->data.rewardPrototypes.push_back({material, item});
        }
        controller->data.milestoneItems.push_back({kind, rect->GetGameObject()});
    }
    templates->GetGameObject()->SetActive(false);
    return controller;
}

} // namespace Lobby::Screens
