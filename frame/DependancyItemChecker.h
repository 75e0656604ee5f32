#pragma once
// Diagnostic component: reports when an object it marks as initialised is destroyed.

#include "engine/core/Component.h"

#include <string>

namespace MinigameCommons {

class DependancyItemChecker : public engine::Component {
public:
    bool IsInitialized = false;

    void OnDestroy() override;

protected:
    // The report goes nowhere unless a subclass sends it somewhere.
    virtual void Log(const std::string& message);
};

} // namespace MinigameCommons
