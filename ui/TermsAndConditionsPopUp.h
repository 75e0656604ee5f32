#pragma once
// The terms popup of the first start: the terms text and one Accept button. Accepting stores 1
// under "Accepted_terms_and_conditions", sends "terms_accept" and answers true; the popup answers
// nothing until then. Built in code: a full-screen canvas above the splash, whose window holds
// "Text" and "AcceptButton".

#include "engine/core/Component.h"
#include "engine/core/Task.h"

#include <string_view>

namespace Analytics {
class AnalyticsAggregator;
}

namespace MinigameCommons {

class TermsAndConditionsPopUp : public engine::Component {
public:
    static constexpr std::string_view ObjectName = "TermsAndConditionsPopUp";
    static constexpr std::string_view AcceptedPreferenceKey = "Accepted_terms_and_conditions";
    static constexpr std::string_view AcceptButtonPath = "TermsAndConditionsPopUp/Canvas/Window/AcceptButton";
    // Above the splash screen, below the message boxes.
    static constexpr int SortingOrder = 960;

    // A new popup on an object of its own, kept across scene loads until it is accepted.
    static TermsAndConditionsPopUp* Create();

    // The analytics may be null. A second call while the first waits answers the same acceptance.
    engine::Task<bool> Show(Analytics::AnalyticsAggregator* analyticsAggregator);
    void Accept();
    bool IsAccepted() const { return _accepted; }

protected:
    void OnDestroy() override;

private:
    Analytics::AnalyticsAggregator* _analytics = nullptr;
    engine::TaskCompletionSource<bool> _acceptance;
    bool _accepted = false;
};

} // namespace MinigameCommons
