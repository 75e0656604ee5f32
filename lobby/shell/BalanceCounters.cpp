#include "lobby/shell/BalanceCounters.h"

#include "frame/DependancyContainer.h"
#include "lobby/logic/UserController.h"
#include "services/TextProvider.h"

#include <optional>
#include <string>
#include <utility>

namespace Lobby::Shell {
namespace {

using Lobby::Logic::UserController;
using NameAndId = std::pair<std::optional<std::string>, int>;

UserController* UserOf(MinigameCommons::IDependencyContainer* container)
{
    return container ? container->GetService<UserController>() : nullptr;
}

// A counter without a user shows a constant 0 rather than failing the scene.
rx::IReadOnlyReactiveProperty<int> NoBalance()
{
    // Static, so the source outlives the call; every counter without a user shares it.
    static rx::ReactiveProperty<int> zero{0};
    return zero;
}

// Every change of the nickname or the id, once both are known.
template <class F>
void SubscribeToName(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime, F onName)
{
    UserController* user = UserOf(container);
    // Without a user or a lifetime nothing is subscribed and the label keeps the text it was built
    // with.
    if (!user || !lifetime) return;
    // A missing nickname is passed on as an empty string, so for no nickname and id 42 the
    // callback gets "" and 42.
    rx::CombineLatest(user->User.Nickname(), user->User.Id(),
                      [](const std::optional<std::string>& nick, int id) { return NameAndId(nick, id); })
        .Subscribe([onName](const NameAndId& name) { onName(name.first.value_or(std::string()), name.second); })
        .AddTo(*lifetime);
}

} // namespace

rx::IReadOnlyReactiveProperty<int> TicketsCountBehaviour::GetProperty()
{
    UserController* user = UserOf(Container().Container());
    return user ? user->User.Balance.Ticket() : NoBalance();
}

rx::IReadOnlyReactiveProperty<int> TrainingTicketsCountBehaviour::GetProperty()
{
    UserController* user = UserOf(Container().Container());
    return user ? user->User.Balance.TrainingTicket() : NoBalance();
}

rx::IReadOnlyReactiveProperty<int> SpinsCountBehaviour::GetProperty()
{
    UserController* user = UserOf(Container().Container());
    return user ? user->User.Balance.Spin() : NoBalance();
}

void PlayerNameBehaviour::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                               rx::CompositeDisposable* lifetime)
{
    engine::Ref<PlayerNameBehaviour> self(this);
    SubscribeToName(container, lifetime, [self](const std::string& nick, int id) {
        if (PlayerNameBehaviour* view = self.Get())
            if (engine::Text* label = view->data.name.Get()) label->SetText(TextProvider::GetNickname(nick, id));
    });
}

void UserNameView::OnNameChange(std::string_view nick, std::int32_t id)
{
    if (engine::Text* label = data.userName.Get()) label->SetText(TextProvider::GetNickname(nick, id));
}

void UserNameView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    engine::Ref<UserNameView> self(this);
    SubscribeToName(container, lifetime, [self](const std::string& nick, int id) {
        if (UserNameView* view = self.Get()) view->OnNameChange(nick, id);
    });
}

} // namespace Lobby::Shell
