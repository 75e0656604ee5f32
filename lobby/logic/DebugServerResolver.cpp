#include "lobby/logic/DebugServerResolver.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "lobby/logic/NetworkConnectionFactory.h"

#include <utility>

namespace Lobby::Logic {

engine::Task<std::string> DebugServerResolver::GetServerPrefix()
{
    run_.prefixTCS.emplace();
    engine::Task<std::string> answer = run_.prefixTCS->Task();
    run_.toggles.clear();
    if (engine::ToggleGroup* group = data.toggleGroup.Get()) {
        engine::Ref<DebugServerResolver> self(this);
        const std::vector<engine::Toggle*> toggles =
            group->GetGameObject()->GetComponentsInChildren<engine::Toggle>(true);
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            run_.toggles.emplace_back(toggles[i]);
            toggles[i]->OnValueChanged().AddListener([self, i](bool on) {
                if (DebugServerResolver* resolver = self.Get()) resolver->OnToggleChanged(i, on);
            });
        }
        const int stored = engine::PlayerPrefs::GetInt(DebugServerIndexKey, DefaultServerIndex);
        if (stored >= 0 && std::size_t(stored) < toggles.size()) {
            if (toggles[std::size_t(stored)]->IsOn())
                OnToggleChanged(std::size_t(stored), true);
            else
                toggles[std::size_t(stored)]->SetIsOn(true);
        }
    }
    return answer;
}

void DebugServerResolver::OnToggleChanged(std::size_t index, bool on)
{
    if (!on || index >= run_.toggles.size()) return;
    engine::Toggle* toggle = run_.toggles[index].Get();
    if (!toggle) return;
    if (engine::Text* label = toggle->GetComponentInChildren<engine::Text>(true))
        run_.selectedPrefix = label->GetText();
    engine::PlayerPrefs::SetInt(DebugServerIndexKey, static_cast<int>(index));
}

void DebugServerResolver::OnSubmit()
{
    engine::InputField* key = data.accessKeyField.Get();
    engine::InputField* id = data.playerIdField.Get();
    if (key && id && !key->GetText().empty() && !id->GetText().empty())
        NetworkConnectionFactory::SetUser(id->GetText(), key->GetText(),
                                          std::string(NetworkConnectionFactory::ForceAttempt));
    if (!run_.selectedPrefix.empty() && run_.prefixTCS) {
        auto pending = std::move(*run_.prefixTCS);
        run_.prefixTCS.reset();
        pending.TrySetResult(run_.selectedPrefix);
    }
}

void DebugServerResolver::OnReset()
{
    engine::PlayerPrefs::DeleteAll();
}

} // namespace Lobby::Logic
