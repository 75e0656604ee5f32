#pragma once
// Quietens the engine's log: once the component first runs, only errors reach it.

#include "engine/core/Component.h"

#include <string_view>

class LogDisabler : public engine::Component {
public:
    static constexpr std::string_view kTAG = "MyGameTag";

    void Awake() override;
};
