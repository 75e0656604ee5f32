#pragma once
// The reward box of the lobby screens: the event's text and bottom text, one or two buttons
// labelled by the event, one line per rewarded counter with its icon and amount, and the pending
// answer like every message box. OK runs the event's first completion action, Cancel its second.

#include "engine/core/Fresh.h"
#include "engine/ui/Image.h"
#include "frame/MessageEvent.h"
#include "ui/MessageBoxPopup.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Lobby::Model::Generated {
struct AggregateBalance;
struct Balance;
} // namespace Lobby::Model::Generated

// One reward line: the counter's icon, and its amount from 2 on.
class RewardImageBox : public engine::Component {
public:
    using Pair = std::pair<std::string, int>;

    engine::Ref<CustomText> countText;
    engine::Ref<engine::Image> rewardImage;
    Pair pair;

    void SetReward(Pair value);
    // Empties the line and removes this component (its object stays).
    void Clear();
    // The UI sprite a counter's JSON name is drawn with.
    static std::string IconName(std::string_view key);
};

class RewardMessageBoxPopup : public MessageBoxPopup {
public:
    // The label a box without button labels shows on its OK button, so it can always be closed.
    static constexpr std::string_view FallbackButtonLabel = "Button_OK";

    struct Data {
        engine::Ref<CustomText> bottom_text;
        // The parent of the reward lines and the line copied for each counter; either may be absent.
        engine::Ref<engine::Transform> layoutGroup;
        engine::Ref<engine::GameObject> rewardImageTemplate;
    };
    Data data;

    RewardMessageBoxPopup() = default;
    RewardMessageBoxPopup(const RewardMessageBoxPopup& other) = default;

    // Opens at once, taking the pending answer over (the earlier caller sees a cancelled task).
    // Ends with the answer: true for OK, false for Cancel or when the answer is cancelled.
    virtual engine::Task<bool> ShowPopup(MessageBoxManager* manager, std::shared_ptr<RewardInboxMessageEvent> reward);
    using MessageBoxPopup::ShowPopup;

    void OnOkClick() override;
    void OnCancelClick() override;
    // Also removes the reward lines.
    void HidePopup() override;

    // The summed counters an event's aggregate reward carries, or null. The frame cannot name the
    // lobby's aggregate type, so the lobby says how to read it (ReadAggregatesAs).
    using AggregateReader = std::function<const Lobby::Model::Generated::AggregateBalance*(const std::any&)>;
    static inline AggregateReader AggregateBalanceOf;
    // `T` has a member `Balance` of the aggregate counters.
    template <class T>
    static void ReadAggregatesAs()
    {
        AggregateBalanceOf = [](const std::any& value) -> const Lobby::Model::Generated::AggregateBalance* {
            const T* aggregate = std::any_cast<T>(&value);
            return aggregate ? &aggregate->Balance : nullptr;
        };
    }

    void ShowRewardImages();
    void ShowRewardImages(const Lobby::Model::Generated::Balance& balance);
    void CreateRewardImage(RewardImageBox::Pair pair);

    const std::shared_ptr<RewardInboxMessageEvent>& Reward() const { return run_.reward; }

private:
    struct Run {
        std::shared_ptr<RewardInboxMessageEvent> reward;
        // Where OK stands beside Cancel, as built; alone it stands in the middle.
        std::optional<float> okBesideCancelX;
    };
    engine::Fresh<Run> run_;
};
