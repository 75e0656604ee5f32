#pragma once
// The developer's server chooser: a group of toggles, one per server prefix (each labelled with
// its prefix), and fields for a stored identity (access key and player id). Submitting stores
// that identity for the next login and answers the chosen prefix; reset deletes every stored
// preference and credential. Development tooling only: the production road uses "prod".

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class InputField;
class Toggle;
class ToggleGroup;
} // namespace engine

namespace Lobby::Logic {

class DebugServerResolver : public engine::Component {
public:
    static constexpr std::string_view DebugServerIndexKey = "DebugServerIndex";
    static constexpr int DefaultServerIndex = 1;

    struct Data {
        engine::Ref<engine::ToggleGroup> toggleGroup;
        engine::Ref<engine::InputField> accessKeyField;
        engine::Ref<engine::InputField> playerIdField;
    };
    Data data;

    // Switches on the stored toggle and answers the selected prefix once submitted.
    engine::Task<std::string> GetServerPrefix();
    void OnSubmit();
    void OnReset();

    const std::string& SelectedPrefix() const { return run_.selectedPrefix; }

private:
    void OnToggleChanged(std::size_t index, bool on);

    struct Run {
        std::vector<engine::Ref<engine::Toggle>> toggles{};
        std::string selectedPrefix{};
        std::optional<engine::TaskCompletionSource<std::string>> prefixTCS{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Logic
