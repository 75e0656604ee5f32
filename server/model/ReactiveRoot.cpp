#include "server/model/ReactiveRoot.h"

namespace Lobby::Model::Generated {

// Built, copied and torn down here only: a mirror holds many properties and collections.
RootSubscriptionTypeReactive::RootSubscriptionTypeReactive() = default;
RootSubscriptionTypeReactive::~RootSubscriptionTypeReactive() = default;

template class ReactiveMirror<RootSubscriptionTypeReactive, RootSubscriptionType>;

} // namespace Lobby::Model::Generated
