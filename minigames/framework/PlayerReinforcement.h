#pragma once
// Two table-driven services of the minigame scenes: the line of praise under a run's score (a
// random fitting entry of a settings table, translated, its placeholders filled from random
// percentages or the run's counters), and the difficulty milestones a minigame rolls its next
// wave or chunk from.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"
#include "ui/DebugMinigameRun.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Minigames::Framework {

class PlayerReinforcementMessageData {
public:
    struct DataEntry {
        std::string Id;
        // From x up to y inclusive; no upper bound when y <= x.
        std::pair<int, int> ScoresRange{0, 0};
        // Empty: every minigame.
        std::vector<std::string> MinigameNames;
        // Such entries are never chosen.
        bool FriendsRequired = false;

        bool IsScoresMatch(int curScores) const;
    };

    std::vector<DataEntry> _entries;
    const std::vector<DataEntry>& Entries() const { return _entries; }
};

class PlayerReinforcementMessageManager : public engine::Component,
                                          public MinigameCommons::IDependency,
                                          public MinigameCommons::ITypeProvider,
                                          public MinigameCommons::IDebugReinforcementMessages {
public:
    struct Data {
        // The settings table, shared by the copies; read only.
        std::shared_ptr<const PlayerReinforcementMessageData> messageData;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    PlayerReinforcementMessageManager() = default;
    PlayerReinforcementMessageManager(const PlayerReinforcementMessageManager& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    // Empty when no entry fits.
    std::string GetMessage(int score) const override;
    // Each "{name}" becomes its value; a "{" without a "}" after it, and a "}" without a "{"
    // before it, stay as they are.
    std::string ReplaceParams(std::string sourceText) const;

private:
    int ValueOf(std::string_view name) const;

    struct Run {
        // The manager is asked of the scene each time: this service outlives its container.
        MinigameCommons::ContainerHandle scene;
    };
    engine::Fresh<Run> run_;
};

enum class Difficulties : std::int32_t { Easy = 0, Normal = 1, Medium = 2, Hard = 3, Insane = 4, Impossible = 5 };

// Both as the settings files write them.
struct DifficultyData {
    Difficulties Difficulty = Difficulties::Easy;
    int Weight = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("difficulty", &DifficultyData::Difficulty),
                               JsonMember("weight", &DifficultyData::Weight));
    }
};

struct DifficultyMilestone {
    int DurationSeconds = 0;
    std::vector<DifficultyData> DifficultyDatas;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("durationSeconds", &DifficultyMilestone::DurationSeconds),
                               JsonMember("difficulties", &DifficultyMilestone::DifficultyDatas));
    }
};

struct MinigameDifficultyMilestones {
    std::vector<DifficultyMilestone> Milestones;

    static int CalculateMilestonesDurationSum(std::span<const DifficultyMilestone> milestones);
    static Difficulties RollDifficulty(std::span<const DifficultyMilestone> milestones, int playTime,
                                       int& resultmilestoneIndex);
    static Difficulties GetRandomDifficultyFromChunkDifficultyDatas(std::span<const DifficultyData> data);
};

} // namespace Minigames::Framework
