#pragma once
// The lobby's store as the server context builds it, on a logged-in player of the test server:
// the user, timers, reward and store controllers over one start-up reply, the application's
// purchase manager (which outlives a server context) and the store stand-in's ledger (which
// outlives an application start), analytics and message boxes recorded.

#include "lobby/logic/PurchaseManager.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"

#include "engine/core/Application.h"
#include "engine/platform/CallRecorder.h"
#include "engine/platform/Store.h"
#include "frame/MainEventHandler.h"
#include "server/model/JsonReader.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include "tests/support/RecordingAnalytics.h"
#include "tests/server/protocol/ProtocolTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic::test {

namespace Model = Lobby::Model::Generated;
using engine::platform::StoreStandIn;
using wnx::test::Json;
using wnx::test::PumpUntil;
using wnx::test::RecordingAdapter;

class StoreTest : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // Returning here leaves the members null, which is why TearDown and Stop test their
        // pointers before use.
        if (IsSkipped() || HasFatalFailure())
            return;
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer. When it fails it returns null and _dataDir stays empty, which TearDown takes as
        // nothing to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-store-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data()))
            _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
        // The store knows every seeded product but the continue ticket; boosters_bundle is disabled.
        StoreStandIn::SetCatalogue({{"tickets_small", "5 Tickets", 0.99, "$0.99", "USD", true},
                                    {"tickets_big", "30 Tickets", 4.99, "$4.99", "USD", true},
                                    {"spins_pack", "5 Spins", 1.99, "$1.99", "USD", true},
                                    {"boosters_bundle", "Boosters", 2.99, "$2.99", "USD", true}});
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        _analytics->WithAdapter(std::make_shared<RecordingAdapter>(_events));
        _messages = std::make_unique<rx::CompositeDisposable>();
        // The lambda captures the fixture, so the subscription is tied to _messages, which
        // TearDown releases while the fixture still exists.
        MainEventHandler::EventStream<MessageEvent>()
            .Subscribe([this](const std::shared_ptr<MessageEvent>& message) {
                // Simple boxes only: the reward popups of the player's other rewards are no concern here.
                if (message->MessageType() == MessageBoxType::Simple)
                    _shown.push_back(message->text);
            })
            .AddTo(*_messages);
        _purchases = std::make_unique<PurchaseManager>();
    }
    void TearDown() override
    {
        // The controllers end first, because the store controller was given a reference to the
        // purchase manager that is released next. Analytics goes after both.
        Stop();
        if (_purchases)
            _purchases->Dispose();
        _purchases.reset();
        _messages.reset();
        ProtocolTest::TearDown();
        if (_analytics)
            _analytics->Dispose();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        if (!_dataDir.empty())
            std::filesystem::remove_all(_dataDir, ec);
    }

    // A server context's controllers, from a fresh start-up reply; `edit` may change the
    // catalogue the store is given.
    StoreController& Start(std::function<void(std::vector<Model::ShopItem>&)> edit = {})
    {
        // Call Stop or Restart before a second Start: the assignments below free the previous
        // clock and controllers one at a time, while later ones of the old set were given
        // references to them.
        auto initial = _protocol->PerformInitialRequest();
        std::optional<Server::ServerProtocol::InitialRequest> reply = Await(initial);
        // ASSERT macros return void and cannot be used in a method that returns a reference. The
        // failure is therefore only recorded, and an empty reply with default values carries the
        // construction through.
        EXPECT_TRUE(reply && reply->User && reply->CurrentTime && reply->ShopItems) << "no start-up reply";
        if (!reply)
            reply.emplace();
        // The lambda reads _clockMicros at each call, so a test moves the server time just by
        // changing that field.
        _time = std::make_unique<Server::ServerTimeController>(reply->CurrentTime.value_or(Model::DateTime()),
                                                               [this] { return _clockMicros; });
        _user = std::make_unique<UserController>(*_protocol, _configuration, reply->User.value_or(Model::User()), *_time,
                                                 reply->ActionTransactions.value_or(std::vector<Model::ActionTransaction>()),
                                                 _analytics);
        _timers = std::make_unique<TimersController>(*_protocol, _configuration,
                                                     reply->Timers.value_or(std::vector<Model::Timer>()), *_connection,
                                                     *_time, *_analytics);
        _rewards = std::make_unique<RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                      reply->Rewards.value_or(std::vector<Model::Reward>()),
                                                      *_analytics, nullptr);
        std::vector<Model::ShopItem> catalogue = reply->ShopItems.value_or(std::vector<Model::ShopItem>());
        // Works on the local copy before it is moved into the store, so the server's own product
        // list is not affected.
        if (edit)
            edit(catalogue);
        _store = std::make_unique<StoreController>(*_protocol, _configuration, *_rewards, std::move(catalogue),
                                                   *_purchases, *_user, nullptr, *_analytics);
        return *_store;
    }
    // The server context ends (its controllers go, the purchase manager stays).
    void Stop()
    {
        // Disposes in the reverse of the building order, and all of them before any is freed, so a
        // controller that reacts to another's end still finds it allocated. Null entries are
        // skipped, which lets TearDown call this after a test already has.
        for (rx::IDisposable* controller : std::initializer_list<rx::IDisposable*>{_store.get(), _rewards.get(),
                                                                                   _timers.get(), _user.get()})
            if (controller)
                controller->Dispose();
        _store.reset();
        _rewards.reset();
        _timers.reset();
        _user.reset();
    }
    // The application stops and starts again: a new purchase manager, the store's ledger kept.
    void Restart()
    {
        // Leaves no controllers behind, so Start has to be called again. The old manager is
        // disposed before StoreStandIn stops, because the assignment below frees it only once the
        // new one exists.
        Stop();
        _purchases->Dispose();
        StoreStandIn::Stop();
        _purchases = std::make_unique<PurchaseManager>();
    }
    // Needs Start first. A timeout records a failure but does not end the test, so the result can
    // be null.
    const StoreController::Item* ReadyItem(std::string_view name)
    {
        EXPECT_TRUE(PumpUntil([&] { return _store->StoreReady().Value() && _store->FindByName(name); }))
            << "the store never offered " << name;
        return _store->FindByName(name);
    }
    std::vector<std::string> ItemNames() const
    {
        std::vector<std::string> names;
        // Joins name and price with a space, so one comparison of the list checks order, names and
        // prices together.
        for (const auto& item : _store->Items())
            names.push_back(item.ShopItem.Name.value_or("") + " " + item.LocalizedPrice);
        return names;
    }
    int ShopRewardsOnServer()
    {
        const Json rewards = PlayerState()["rewards"];
        return static_cast<int>(std::count_if(rewards.begin(), rewards.end(),
                                              [](const Json& r) { return r["source"] == "shop_item"; }));
    }
    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        // Entries named payment are left out here, while LastEvent still searches them.
        for (const auto& [name, parameters] : _events)
            if (name != "payment")
                names.push_back(name);
        return names;
    }
    const std::map<std::string, std::string>* LastEvent(std::string_view name) const
    {
        // Goes backwards so that the newest event of that name wins. The pointer leads into
        // _events and may dangle once another event is recorded, since a growing vector moves its
        // elements.
        for (auto it = _events.rbegin(); it != _events.rend(); ++it)
            if (it->first == name)
                return &it->second;
        return nullptr;
    }
    int ShopRewardId() const
    {
        // No current shop reward gives 0.
        const auto& current = _store->ShopRewardToProcess().Value();
        return current ? current->Id : 0;
    }
    // Creates the reward directly on the server, worth one ticket and with no purchase made
    // through the store.
    void GrantShopReward(int shopItemId)
    {
        Server().Control("POST", "reward",
                         {{"playerId", _playerId}, {"source", "shop_item"}, {"type", "shop"},
                          {"sourceData", {{"id", shopItemId}}}, {"balance", {{"ticket", 1}}}});
    }

    // Members are destroyed in reverse order of declaration, so the controllers at the end go
    // before the purchase manager, clock, configuration and analytics they were given.
    std::filesystem::path _dataDir;
    // The device's monotonic clock under the server clock: it moves only when a test moves it.
    std::int64_t _clockMicros = 0;
    Model::Configuration _configuration;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    std::vector<RecordingAdapter::Event> _events;
    std::unique_ptr<rx::CompositeDisposable> _messages;
    std::vector<std::string> _shown;
    std::unique_ptr<PurchaseManager> _purchases;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _user;
    std::unique_ptr<TimersController> _timers;
    std::unique_ptr<RewardController> _rewards;
    std::unique_ptr<StoreController> _store;
};

} // namespace Lobby::Logic::test
