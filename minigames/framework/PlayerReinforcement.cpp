#include "minigames/framework/PlayerReinforcement.h"

#include "engine/core/Random.h"
#include "services/TextProvider.h"

#include <algorithm>

namespace Minigames::Framework {

// With {10, 20} the scores 10 and 20 both fit and 21 does not; {10, 10} takes 10 and everything
// above it. The default {0, 0} therefore turns away only negative scores.
bool PlayerReinforcementMessageData::DataEntry::IsScoresMatch(int curScores) const
{
    if (curScores < ScoresRange.first) return false;
    return ScoresRange.second <= ScoresRange.first || curScores <= ScoresRange.second;
}

void PlayerReinforcementMessageManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                             rx::CompositeDisposable* lifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);
}

std::vector<MinigameCommons::ServiceRef> PlayerReinforcementMessageManager::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<PlayerReinforcementMessageManager>(this)};
}

std::string PlayerReinforcementMessageManager::GetMessage(int score) const
{
    if (!data.messageData) return {};
    const IMinigameManager* manager = run_.scene.Get<IMinigameManager>();
    const std::string name = manager ? manager->MinigameName() : std::string();
    std::vector<const PlayerReinforcementMessageData::DataEntry*> kept;
    for (const auto& entry : data.messageData->Entries()) {
        const bool forGame = entry.MinigameNames.empty() ||
                             std::find(entry.MinigameNames.begin(), entry.MinigameNames.end(), name) != entry.MinigameNames.end();
        if (forGame && entry.IsScoresMatch(score) && !entry.FriendsRequired) kept.push_back(&entry);
    }
    if (kept.empty()) return {};
    const auto* chosen = kept[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(kept.size())))];
    return ReplaceParams(TextProvider::GetPositivePlayerReinforcementMessage(chosen->Id));
}

int PlayerReinforcementMessageManager::ValueOf(std::string_view name) const
{
    if (name == "RANDOMPERCENT1") return engine::Random::Range(1, 10);
    if (name == "RANDOMPERCENT2") return engine::Random::Range(10, 50);
    if (name == "RANDOMPERCENT3" || name == "RANDOMPERCENT4") return engine::Random::Range(65, 85);
    if (const IMinigameManager* manager = run_.scene.Get<IMinigameManager>()) {
        const MinigameDataMap& counters = manager->MinigameData();
        if (auto it = counters.find(name); it != counters.end()) return it->second;
    }
    return 0;
}

std::string PlayerReinforcementMessageManager::ReplaceParams(std::string sourceText) const
{
    std::size_t from = 0;
    while (true) {
        const std::size_t open = sourceText.find('{', from);
        if (open == std::string::npos) break;
        const std::size_t close = sourceText.find('}', open + 1);
        if (close == std::string::npos) break;
        // The innermost pair: a "{" nearer to the "}" opens the placeholder.
        const std::size_t start = sourceText.rfind('{', close);
        // In "{a {KILLS}" start is the second brace: "{KILLS}" becomes its number and "{a " stays
        // in the text.
        const std::string placeholder = sourceText.substr(start, close - start + 1);
        const std::string value = std::to_string(ValueOf(std::string_view(placeholder).substr(1, placeholder.size() - 2)));
        // Every occurrence gets the same number.
        for (std::size_t at = sourceText.find(placeholder, start); at != std::string::npos;
             at = sourceText.find(placeholder, at + value.size()))
            sourceText.replace(at, placeholder.size(), value);
        from = start + value.size();
    }
    return sourceText;
}

int MinigameDifficultyMilestones::CalculateMilestonesDurationSum(std::span<const DifficultyMilestone> milestones)
{
    int sum = 0;
    for (const auto& m : milestones) sum += m.DurationSeconds;
    return sum;
}

// With durations 30 and 60, a playTime of 29 selects index 0 and 30 already selects index 1,
// because the running sum has to exceed playTime. From 90 on the last milestone stays in force.
Difficulties MinigameDifficultyMilestones::RollDifficulty(std::span<const DifficultyMilestone> milestones, int playTime,
                                                          int& resultmilestoneIndex)
{
    const int total = CalculateMilestonesDurationSum(milestones);
    if (playTime >= total) {
        resultmilestoneIndex = static_cast<int>(milestones.size()) - 1;
        // An empty list sums to 0, so a playTime of 0 or more ends here and hands back index -1
        // with Easy.
        if (milestones.empty()) return Difficulties::Easy;
    } else {
        int running = 0;
        resultmilestoneIndex = static_cast<int>(milestones.size()) - 1;
        for (std::size_t i = 0; i < milestones.size(); ++i) {
            running += milestones[i].DurationSeconds;
            if (running > playTime) {
                resultmilestoneIndex = static_cast<int>(i);
                break;
            }
        }
    }
    return GetRandomDifficultyFromChunkDifficultyDatas(milestones[static_cast<std::size_t>(resultmilestoneIndex)].DifficultyDatas);
}

// An empty table gives Easy without a roll. Otherwise the weights are added up in table order and
// the first entry whose running sum reaches the roll wins, so a larger Weight covers more of the
// rolls.
Difficulties MinigameDifficultyMilestones::GetRandomDifficultyFromChunkDifficultyDatas(std::span<const DifficultyData> data)
{
    if (data.empty()) return Difficulties::Easy;
    int sum = 0;
    for (const auto& d : data) sum += d.Weight;
    const int roll = engine::Random::Range(0, sum + 1);
    int running = 0;
    for (const auto& d : data) {
        running += d.Weight;
        if (running >= roll) return d.Difficulty;
    }
    return data.back().Difficulty;
}

} // namespace Minigames::Framework
