#pragma once
// A challenge's leaderboard on screen: the leader in a panel of its own above a virtual list that
// keeps scene items only for the rows near the view (player rows and the separator before place
// 101 come from pools), milestone rows where the server put milestone cursors, and the player's
// own row pinned to the view's top or bottom edge while its place is scrolled out of sight. The
// row component is also the friends leaderboard's.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/ObjectPools.h"
#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsChallenge.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Lobby::Logic {
class ChallengeController;
class ChallengesController;
class UserController;
} // namespace Lobby::Logic
namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Screens {

using LeaderboardUser = Lobby::Model::Generated::LeaderboardUser;

// A row of one player: place, name, points and the marker of how the place moved.
class LeaderboardScrollItem : public PoolableObject {
public:
    enum class ShiftType : std::int32_t { None = 0, Equals = 1, Positive = 2, Negative = 3 };
    struct PositionShiftItem {
        ShiftType Type = ShiftType::None;
        engine::Ref<engine::GameObject> Root;
        engine::Ref<engine::Text> Label;
    };
    // The place of a player without one.
    static constexpr int NoPosition = std::numeric_limits<int>::max();

    struct Data {
        engine::Ref<engine::Text> positionLabel;
        engine::Ref<engine::Text> playerName;
        engine::Ref<engine::Text> points;
        float itemHeight = 100.f;
        std::vector<PositionShiftItem> shiftItems;
        engine::Ref<engine::GameObject> rootShiftItems;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("itemHeight", &Data::itemHeight));
        }
    };
    Data data;

    // Fills the row; answers its height.
    float SetUser(const LeaderboardUser& data, bool isMaxScoreChallenge);
    // The place shown, 0 when it is no number.
    int GetPosition() const;

    static ShiftType ShiftOf(const std::optional<int>& shift);
    // The row's points: "--" for a present 0, the number when present, empty when absent.
    static std::string PointsText(const std::optional<int>& points);
};

// The leader of the board, with how long the leader must wait before winning again.
class LeaderboardFirstPlaceItem : public ExtendedComponent {
public:
    struct Data {
        engine::Ref<engine::Text> nickname;
        engine::Ref<engine::Text> score;
        engine::Ref<engine::Text> description;
        engine::Ref<engine::Text> notAvailableText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Init(const Server::ServerTimeController* serverTimeController, Logic::ChallengesController* challengesController,
              rx::CompositeDisposable* lifetime);
    // Without data the panel hides and its labels empty.
    void SetUser(const LeaderboardUser* data, Logic::ChallengeController* controller);
    // True when the not-available text is shown.
    bool RefreshNotAvailableIndicator();
    void OnChallengePeriodStarts(std::string_view challengeName);

    // The steps of `stepMinutes` (at least 1) the clock must go on from `now` until it is no
    // longer earlier than `limit`; 0 when it is not earlier already.
    static std::int64_t StepsUntil(Model::Generated::DateTime now, Model::Generated::DateTime limit, std::int64_t stepMinutes);

    const std::optional<LeaderboardUser>& Shown() const { return run_.currentData; }

private:
    struct Run {
        const Server::ServerTimeController* serverTimeController{nullptr};
        Logic::ChallengesController* challengesController{nullptr};
        Logic::ChallengeController* currentChallengeController{nullptr};
        std::optional<LeaderboardUser> currentData{};
    };
    engine::Fresh<Run> run_;
};

class LeaderboardMilestoneRewardItem : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Text> count;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;
    void SetReward(std::string_view rewardName, int count);
};

// A milestone's row: its name and one count per prize.
class LeaderboardMilestoneScrollItem : public engine::Component {
public:
    struct RewardPrototype {
        std::string Name;
        engine::Ref<LeaderboardMilestoneRewardItem> Prototype;
    };

    struct Data {
        engine::Ref<engine::Text> milestoneName;
        std::vector<RewardPrototype> rewardPrototypes;
        float height = 95.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("height", &Data::height));
        }
    };
    Data data;

    float SetData(std::string_view milestoneName, const std::vector<Model::Generated::Balance>& rewards);
    // A material without a prototype shows nothing.
    void AddRewardView(std::string_view type, int count);
    LeaderboardMilestoneRewardItem* GetPrototype(std::string_view rewardName) const;
};

class LeaderboardScrollController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct MilestoneItem {
        std::string MilestoneName;
        engine::Ref<engine::GameObject> ItemPrototype;
    };
    // One line of the list, in display order.
    struct ScrollEntry {
        engine::Ref<engine::GameObject> ScrollItem;
        // Index into the board's rows; -1 for separators and milestone rows.
        int Data = -1;
        float ItemHeight = 0.f;
        engine::Ref<SimpleTemplatesPool> Pool;
        engine::Ref<engine::RectTransform> cachedTransform;
    };
    static constexpr int SeparatorPosition = 101;
    static constexpr std::string_view OthersMilestone = "others";
    static constexpr float ScrollDuration = 0.75f;

    struct Data {
        engine::Ref<engine::RectTransform> viewport;
        engine::Ref<engine::ScrollRect> scrollRect;
        engine::Ref<LeaderboardFirstPlaceItem> firstPlaceItem;
        engine::Ref<LeaderboardScrollItem> localPlayerItem;
        engine::Ref<SimpleTemplatesPool> itemsPool;
        engine::Ref<SimpleTemplatesPool> delimetersPool;
        std::vector<MilestoneItem> milestoneItems;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    LeaderboardScrollController() = default;
    // The editor data; the board, the services and the listener are the copy's own.
    LeaderboardScrollController(const LeaderboardScrollController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    // Copies the rows and rebuilds the list. Without a controller the board shows no milestones
    // and sums the total points.
    void SetData(const std::vector<LeaderboardUser>& records, Logic::ChallengeController* controller);
    void ClearBoard();
    void ScrollToTop();
    void OnScrollToItem(LeaderboardScrollItem* item);
    // A press on the pinned own row brings its place into view.
    void ScrollToLocalPlayer() { OnScrollToItem(data.localPlayerItem.Get()); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    const std::vector<ScrollEntry>& Entries() const { return run_.scrollEntries; }
    const std::vector<LeaderboardUser>& Rows() const { return run_.currentData; }
    // The row an entry shows; null for separators and milestone rows.
    const LeaderboardUser* EntryData(const ScrollEntry& entry) const
    {
        return entry.Data < 0 ? nullptr : &run_.currentData[static_cast<std::size_t>(entry.Data)];
    }
    bool IsScrolling() const { return run_.scrollTween.active; }

    // The list as a scene holds it, built in code under `parent`: first-place panel, the scroll
    // view of `viewSize`, the own row, the row and separator pools and a milestone row per rule
    // type given (plus "others"). The caller adopts it into its container.
    static LeaderboardScrollController* Build(engine::Transform* parent, std::string name, glm::vec2 viewSize,
                                              const std::vector<std::string>& milestoneRuleTypes = {});

private:
    struct ScrollTween {
        bool active = false;
        float elapsed = 0.f;
        glm::vec2 from{0.f};
        glm::vec2 to{0.f};
    };

    void UpdateScrollView();
    void OnScrollPositionChanged(glm::vec2);
    void OnScrollContent(float position);
    void CreateMilestoneItemEntry(const Model::Generated::InboxMilestone* milestone);
    void StartScroll(float targetY);
    bool IsMaxScore() const;
    int PlayerId() const;
    float Append(ScrollEntry entry);

    struct Run {
        float viewportSizeDeltaY{};
        bool isLoading{};
        bool hasData{};
        std::vector<LeaderboardUser> currentData{};
        std::vector<ScrollEntry> scrollEntries{};
        Logic::UserController* userController{};
        Logic::ChallengeController* selectedChallengeController{};
        std::unordered_map<std::string, engine::Ref<engine::GameObject>> milestoneItemsDict{};
        ScrollTween scrollTween{};
        float entriesHeight{};
        engine::ScrollRect::ScrollRectEvent::Id listener{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
