/*
 * Posts events to the game-wide bus and checks who receives them, in which order and for how long.
 * Initialize creates the bus object, EventStream gives a typed stream to subscribe to, and
 * AddToEventStream hands an event to the matching subscribers before it returns. Tests record
 * deliveries in local variables that the handlers capture by reference. Such subscriptions must
 * therefore be disposed before those locals go away or are no longer meant to change.
 */
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Unrelated to the message classes, so it shows what their subscribers must not see; value tells
// nested posts apart.
struct PingEvent : IMainEvent {
    int value = 0;
};

class MainEventHandlerTest : public wnx::test::EngineTest {};

template <class T>
std::shared_ptr<T> Make()
{
    return std::make_shared<T>();
}

TEST_F(MainEventHandlerTest, PostsAreLostBeforeInitializeAndAfterTheBusIsDestroyed)
{
    EXPECT_EQ(MainEventHandler::Instance(), nullptr);
    // A post without a bus is dropped and answered with false; it is not queued for later.
    EXPECT_FALSE(MainEventHandler::AddToEventStream(Make<MessageEvent>()));

    ASSERT_TRUE(MainEventHandler::Initialize());
    MainEventHandler* bus = MainEventHandler::Instance();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->GetGameObject()->Name(), "MainEventHandler");
    // A repeated call succeeds and keeps the existing bus, so its subscribers are not lost.
    EXPECT_TRUE(MainEventHandler::Initialize());
    EXPECT_EQ(MainEventHandler::Instance(), bus);

    int received = 0;
    auto sub = MainEventHandler::EventStream<MessageEvent>().Subscribe([&](const auto&) { ++received; });
    // No subscriber of that class: still delivered (to nobody) and reported as posted.
    EXPECT_TRUE(MainEventHandler::AddToEventStream(Make<PingEvent>()));
    EXPECT_EQ(received, 0);

    // Takes effect at once, so Instance() is already null on the next line without a frame
    // passing.
    engine::Object::DestroyImmediate(bus->GetGameObject());
    EXPECT_EQ(MainEventHandler::Instance(), nullptr);
    EXPECT_FALSE(MainEventHandler::AddToEventStream(Make<MessageEvent>()));
    EXPECT_EQ(received, 0);
    // The subscription outlives its bus here, so disposing it has to work after the bus is gone.
    sub.Dispose();
}

TEST_F(MainEventHandlerTest, SurvivesSceneChangesAndASecondBusRemovesItself)
{
    engine::SceneManager::RegisterScene("BusTestScene", [](engine::Scene&) {});
    MainEventHandler::Initialize();
    MainEventHandler* bus = MainEventHandler::Instance();
    engine::SceneManager::LoadScene("BusTestScene");
    // The pointer is compared after a frame in the new scene: the same bus must remain, not a
    // fresh one.
    Frames(1);
    EXPECT_EQ(MainEventHandler::Instance(), bus);

    // The second bus goes together with its object, so this pointer must not be used after the
    // next frame.
    auto* intruder = engine::GameObject::Create("AnotherBus")->AddComponent<MainEventHandler>();
    (void)intruder;
    Frames(1);
    EXPECT_EQ(MainEventHandler::Instance(), bus);
    EXPECT_EQ(engine::GameObject::Find("AnotherBus"), nullptr);
}

// Which stream sees which event: a subscriber of a class gets that class and its subclasses only.
TEST_F(MainEventHandlerTest, SubscribersOfABaseClassReceiveDerivedEventsButNotTheOtherWayRound)
{
    MainEventHandler::Initialize();
    std::vector<std::string> log;
    rx::CompositeDisposable lifetime;
    // Subscribers are called in the order they subscribed, which fixes the order of the expected
    // lists below.
    MainEventHandler::EventStream<MessageEvent>()
        .Subscribe([&](const std::shared_ptr<MessageEvent>& e) { log.push_back("message:" + e->text); })
        .AddTo(lifetime);
    MainEventHandler::EventStream<InboxMessageEvent>()
        .Subscribe([&](const std::shared_ptr<InboxMessageEvent>& e) { log.push_back("inbox:" + e->text); })
        .AddTo(lifetime);
    MainEventHandler::EventStream<RewardInboxMessageEvent>()
        .Subscribe([&](const std::shared_ptr<RewardInboxMessageEvent>& e) { log.push_back("reward:" + e->text); })
        .AddTo(lifetime);
    MainEventHandler::EventStream<IMainEvent>().Subscribe([&](const auto&) { log.push_back("any"); }).AddTo(lifetime);

    struct Case {
        // Held by base pointer on purpose: the streams go by the event's real class, so "d"
        // reaches the inbox subscriber although it is posted as a MessageEvent.
        std::shared_ptr<MessageEvent> event;
        std::string text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Make<MessageEvent>(), "a", {"message:a", "any"}},
        {Make<FinishMessageEvent>(), "b", {"message:b", "any"}},
        {Make<TwoButtonMessageEvent>(), "c", {"message:c", "any"}},
        {Make<InboxMessageEvent>(), "d", {"message:d", "inbox:d", "any"}},
        {Make<RewardInboxMessageEvent>(), "e", {"message:e", "inbox:e", "reward:e", "any"}},
    };
    for (const Case& c : cases) {
        log.clear();
        c.event->text = c.text;
        EXPECT_TRUE(MainEventHandler::AddToEventStream(c.event));
        EXPECT_EQ(log, c.expected) << c.text;
    }
    log.clear();
    MainEventHandler::AddToEventStream(Make<PingEvent>());
    // A ping is no message, so just the subscriber of the common base hears it.
    EXPECT_EQ(log, std::vector<std::string>{"any"});
    lifetime.Dispose();
}

TEST_F(MainEventHandlerTest, EventKindsAreSetByTheirConstructors)
{
    // The kind comes from the constructor alone; no test code sets it.
    EXPECT_EQ(MessageEvent().MessageType(), MessageBoxType::Simple);
    EXPECT_EQ(TwoButtonMessageEvent().MessageType(), MessageBoxType::TwoButton);
    EXPECT_EQ(InboxMessageEvent().MessageType(), MessageBoxType::Inbox);
    EXPECT_EQ(RewardInboxMessageEvent().MessageType(), MessageBoxType::Reward);
    // The end-of-run notice goes to the simple box.
    EXPECT_EQ(FinishMessageEvent().MessageType(), MessageBoxType::Simple);
    // The enum has a value for the end of the game, but FinishMessageEvent above does not use it.
    // The number is pinned, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(MessageBoxType::FinishGame), 8);
    EXPECT_TRUE(RewardInboxMessageEvent().bottom_text.empty());
    EXPECT_FALSE(RewardInboxMessageEvent().forceShow);
}

TEST_F(MainEventHandlerTest, ConnectionEventsReachTheirListenersOnly)
{
    MainEventHandler::Initialize();
    std::vector<bool> connection;
    int friends = 0, messages = 0;
    rx::CompositeDisposable lifetime;
    MainEventHandler::EventStream<NetworkConnectionEvent>()
        .Subscribe([&](const std::shared_ptr<NetworkConnectionEvent>& e) { connection.push_back(e->connected); })
        .AddTo(lifetime);
    MainEventHandler::EventStream<GetFriendEvent>().Subscribe([&](const auto&) { ++friends; }).AddTo(lifetime);
    MainEventHandler::EventStream<MessageEvent>().Subscribe([&](const auto&) { ++messages; }).AddTo(lifetime);
    // The connection keeps its two events and posts them again.
    const auto closed = std::make_shared<NetworkConnectionEvent>(false);
    const auto open = std::make_shared<NetworkConnectionEvent>(true);
    // The same object is posted twice and delivered twice: the bus does not filter repeats, so a
    // listener must accept the same state again.
    MainEventHandler::AddToEventStream(closed);
    MainEventHandler::AddToEventStream(closed);
    MainEventHandler::AddToEventStream(open);
    MainEventHandler::AddToEventStream(std::make_shared<GetFriendEvent>());
    EXPECT_EQ(connection, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(friends, 1);
    EXPECT_EQ(messages, 0);
    lifetime.Dispose();
}

TEST_F(MainEventHandlerTest, DeliveryIsSynchronousAndReentrant)
{
    MainEventHandler::Initialize();
    std::vector<int> order;
    rx::CompositeDisposable lifetime;
    MainEventHandler::EventStream<PingEvent>()
        .Subscribe([&](const std::shared_ptr<PingEvent>& e) {
            order.push_back(e->value);
            // The check on 1 ends the recursion: the inner event carries 2 and posts nothing
            // further.
            if (e->value == 1) {
                auto inner = std::make_shared<PingEvent>();
                inner->value = 2;
                // Delivered to everyone before the outer post returns.
                MainEventHandler::AddToEventStream(inner);
                order.push_back(-1);
            }
        })
        .AddTo(lifetime);
    MainEventHandler::EventStream<PingEvent>()
        .Subscribe([&](const std::shared_ptr<PingEvent>& e) { order.push_back(10 + e->value); })
        .AddTo(lifetime);
    auto outer = std::make_shared<PingEvent>();
    outer->value = 1;
    MainEventHandler::AddToEventStream(outer);
    order.push_back(99);
    // The first subscriber notes 1 and posts the inner event, which reaches both (2, 12). It then
    // notes -1, the outer event goes on to the second subscriber (11), and the poster continues
    // with 99. The second subscriber thus sees the inner event before the outer one.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 12, -1, 11, 99}));
    lifetime.Dispose();
}

TEST_F(MainEventHandlerTest, ASubscriptionDisposedInItsOwnHandlerGetsNothingMore)
{
    MainEventHandler::Initialize();
    int first = 0, second = 0;
    // Declared before the subscription because the handler captures it by reference; it is
    // assigned before the first post, so the handler can dispose itself.
    rx::Disposable self;
    self = MainEventHandler::EventStream<PingEvent>().Subscribe([&](const auto&) {
        ++first;
        self.Dispose();
    });
    auto other = MainEventHandler::EventStream<PingEvent>().Subscribe([&](const auto&) { ++second; });
    for (int i = 0; i < 3; ++i) MainEventHandler::AddToEventStream(Make<PingEvent>());
    EXPECT_EQ(first, 1);
    // Removing the first subscriber during delivery must not make the bus skip the next one, which
    // still gets that same event.
    EXPECT_EQ(second, 3);
    other.Dispose();
    MainEventHandler::AddToEventStream(Make<PingEvent>());
    EXPECT_EQ(second, 3);
}

TEST_F(MainEventHandlerTest, WhatASubscriberThrowsReachesThePoster)
{
    MainEventHandler::Initialize();
    auto sub = MainEventHandler::EventStream<PingEvent>().Subscribe(
        [](const auto&) { throw std::runtime_error("subscriber failed"); });
    // The bus does not catch it, so a poster has to expect exceptions from handlers it does not
    // know.
    EXPECT_THROW(MainEventHandler::AddToEventStream(Make<PingEvent>()), std::runtime_error);
    sub.Dispose();
    // The exception leaves the bus usable: with the thrower gone, the next post succeeds.
    EXPECT_TRUE(MainEventHandler::AddToEventStream(Make<PingEvent>()));
}

TEST_F(MainEventHandlerTest, SubscribersTiedToALifetimeEndWithIt)
{
    MainEventHandler::Initialize();
    int received = 0;
    {
        rx::CompositeDisposable sceneLifetime;
        // AddTo hands the subscription to the lifetime, so no separate handle has to be kept.
        MainEventHandler::EventStream<PingEvent>().Subscribe([&](const auto&) { ++received; }).AddTo(sceneLifetime);
        MainEventHandler::AddToEventStream(Make<PingEvent>());
        sceneLifetime.Dispose();
    }
    MainEventHandler::AddToEventStream(Make<PingEvent>());
    // Just the post made before the lifetime was disposed is counted; the bus itself lives on.
    EXPECT_EQ(received, 1);
}

} // namespace
