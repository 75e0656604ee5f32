#pragma once
// The terms popup of the first start: a short notice with the Accept button and a button that
// opens the full terms over it. Accepting stores 1 under "Accepted_terms_and_conditions", sends
// "terms_accept" and answers true; the popup answers nothing until then. Built in code: a
// full-screen canvas above the splash, whose window holds "Intro", "ReadButton" and
// "AcceptButton", and whose "FullTerms" panel holds "Text" and "CloseButton".

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <string>
#include <string_view>

namespace Analytics {
class AnalyticsAggregator;
}
namespace engine {
class Text;
}
class MBTweenAnimation;

namespace MinigameCommons {

class TermsAndConditionsPopUp : public engine::Component {
public:
    static constexpr std::string_view ObjectName = "TermsAndConditionsPopUp";
    static constexpr std::string_view AcceptedPreferenceKey = "Accepted_terms_and_conditions";
    static constexpr std::string_view WindowPath = "TermsAndConditionsPopUp/Canvas/Window";
    static constexpr std::string_view AcceptButtonPath = "TermsAndConditionsPopUp/Canvas/Window/AcceptButton";
    static constexpr std::string_view ReadButtonPath = "TermsAndConditionsPopUp/Canvas/Window/ReadButton";
    static constexpr std::string_view FullTermsPath = "TermsAndConditionsPopUp/Canvas/Window/FullTerms";
    static constexpr std::string_view CloseButtonPath = "TermsAndConditionsPopUp/Canvas/Window/FullTerms/CloseButton";
    // Above the splash screen, below the message boxes.
    static constexpr int SortingOrder = 960;

    struct Data {
        // Begin state hidden, end state shown.
        engine::Ref<MBTweenAnimation> showHideAnim;
        engine::Ref<engine::Text> termsAndConditionsText;
        // The full terms, opened and closed by the popup's own buttons.
        engine::Ref<engine::GameObject> fullTermsRoot;
    };
    Data data;

    // A new popup on an object of its own, kept across scene loads until it is accepted.
    static TermsAndConditionsPopUp* Create();

    // The analytics may be null. A second call while the first waits answers the same acceptance.
    engine::Task<bool> Show(Analytics::AnalyticsAggregator* analyticsAggregator);
    void AcceptTermsAndConditions();
    void OnFullTermsOpenClick();
    void OnFullTermsCloseClick();
    bool IsAccepted() const { return run_.accepted; }

    // The full terms text: the term "TermsAndConditions_FullTermsText_V2" with the company's
    // name, the term "TermsAndConditions_Android_Company", as {0}.
    static std::string FormattedTermsText();

protected:
    void OnDestroy() override;

private:
    void SendEvent(std::string_view name);

    struct Run {
        Analytics::AnalyticsAggregator* analyticsAggregator{nullptr};
        engine::TaskCompletionSource<bool> taskCompletionSource{};
        bool accepted{false};
    };
    engine::Fresh<Run> run_;
};

} // namespace MinigameCommons
