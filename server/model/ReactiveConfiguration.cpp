/*
 * Compiles the construction, teardown and shared template code of the configuration mirrors in one
 * translation unit. The constructors and destructors are defaulted, so each member sets itself up
 * and cleans up after itself. The template instantiations at the end supply the code that the
 * header's extern declarations promise to its includers.
 */
#include "server/model/ReactiveConfiguration.h"

namespace Lobby::Model::Generated {

// Built, copied and torn down here only: a mirror holds many properties and collections.
BoosterReactive::BoosterReactive() = default;
BoosterReactive::~BoosterReactive() = default;

ConfigVersionReactive::ConfigVersionReactive() = default;
ConfigVersionReactive::~ConfigVersionReactive() = default;

RarityCategoryReactive::RarityCategoryReactive() = default;
RarityCategoryReactive::~RarityCategoryReactive() = default;

RouletteBoostReactive::RouletteBoostReactive() = default;
RouletteBoostReactive::~RouletteBoostReactive() = default;

WheelsCategoryReactive::WheelsCategoryReactive() = default;
WheelsCategoryReactive::~WheelsCategoryReactive() = default;

WheelsLotReactive::WheelsLotReactive() = default;
WheelsLotReactive::~WheelsLotReactive() = default;

ConfigurationReactive::ConfigurationReactive() = default;
ConfigurationReactive::~ConfigurationReactive() = default;

// Each pair must match an extern template line in the header; dropping one here can leave other
// translation units with unresolved symbols.
template class ReactiveMirror<BoosterReactive, Booster>;
template class ReactiveMirror<ConfigVersionReactive, ConfigVersion>;
template class ReactiveMirror<RarityCategoryReactive, RarityCategory>;
template class ReactiveMirror<RouletteBoostReactive, RouletteBoost>;
template class ReactiveMirror<WheelsCategoryReactive, WheelsCategory>;
template class ReactiveMirror<WheelsLotReactive, WheelsLot>;
template class ReactiveMirror<ConfigurationReactive, Configuration>;

} // namespace Lobby::Model::Generated
