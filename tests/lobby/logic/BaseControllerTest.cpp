/*
 * Checks what disposing a controller ends and what it leaves alone. A small subclass exposes the
 * protected parts and ties a subscription to the controller's lifetime, so values pushed into a
 * subject show whether it still listens.
 */
#include "lobby/logic/BaseController.h"

#include "engine/rx/Subject.h"
#include "server/model/RecordsConfiguration.h"

#include "tests/server/protocol/ProtocolTestSupport.h"

namespace Lobby::Logic {
namespace {

class CountingController : public BaseController {
public:
    using BaseController::BaseController;
    using BaseController::Dispose;

    void Watch(rx::Subject<int>& source)
    {
        // The callback captures this, so the subscription must end with the controller's lifetime.
        source.Subscribe([this](int v) { seen.push_back(v); }).AddTo(Lifetime());
    }
    int LifetimeCount() { return Lifetime().Count(); }

    std::vector<int> seen;
};

class BaseControllerTest : public Server::test::ProtocolTest {
protected:
    Model::Generated::Configuration _configuration;
};

TEST_F(BaseControllerTest, DisposalEndsTheSubscriptionsAndCancelsButLeavesTheSharedProtocolWorking)
{
    CountingController controller(*_protocol, _configuration);
    rx::Subject<int> source;
    controller.Watch(source);
    source.OnNext(1);

    controller.Dispose(false);
    source.OnNext(2);
    EXPECT_EQ(controller.LifetimeCount(), 1) << "not disposing: nothing released";
    EXPECT_FALSE(controller.Token().IsCancellationRequested());

    // Taken before disposal, to show that a token already handed out is cancelled too.
    const engine::CancellationToken token = controller.Token();
    controller.Dispose();
    source.OnNext(3);
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_EQ(controller.LifetimeCount(), 0);
    // A second disposal must be harmless. The values seen are 1 and 2: the 3 came after the
    // subscription ended.
    controller.Dispose();
    EXPECT_EQ(controller.seen, (std::vector<int>{1, 2}));

    // The protocol belongs to the server context and its other controllers.
    auto user = controller.Protocol().GetUser(_playerId);
    EXPECT_TRUE(Await(user).has_value());
    EXPECT_EQ(&controller.Configuration(), &_configuration);
}

} // namespace
} // namespace Lobby::Logic
