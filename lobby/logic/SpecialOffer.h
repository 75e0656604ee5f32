#pragma once
// A special offer as the remote configuration defines it (JSON, members matched ignoring case),
// the running offer kept in the preference store, and an offer's condition over the player's
// balances, compiled once and replayed with the balances of each check.

#include "server/model/JsonValue.h"
#include "server/model/Scalars.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace evaluator {
class Expression;
class MPVariableInstance;
} // namespace evaluator

namespace Lobby::Logic {

struct SpecialOffer {
    int Priority = 0;
    std::string Name;
    std::string Condition;
    // Seconds of cool-down after the offer last ended; 0: never again once it has ended.
    int Timeout = 0;
    // Seconds the offer stays active.
    int Duration = 0;
    std::string ShopVisual;
    std::string PopupVisual;
    std::string ButtonVisual;
    std::string Uid;
    float DiscountSize = 0.f;
    bool OneTimeOffer = false;
    // Places separated by single spaces.
    std::string _triggerPlace;

    // One of the places equals `place` exactly.
    bool CheckPlace(std::string_view place) const;

    // None when the text is no JSON object or a member has the wrong kind.
    static std::optional<SpecialOffer> FromJson(std::string_view text);
    static std::optional<SpecialOffer> FromTree(const Model::Generated::JsonTree& json);
    Model::Generated::JsonTree ToJson() const;

private:
    mutable std::optional<std::vector<std::string>> _triggerPlacesSplitted;
};

struct ActiveSpecialOffer {
    ActiveSpecialOffer(SpecialOffer offer, Model::Generated::DateTime startTime, std::string triggerPlace);

    SpecialOffer Offer;
    Model::Generated::DateTime StartTime;
    Model::Generated::DateTime EndTime;
    std::string TriggerPlace;

    // {"Offer", "StartTime", "EndTime", "TriggerPlace"}, date-times in ISO 8601.
    std::string ToJson() const;
    static std::optional<ActiveSpecialOffer> FromJson(std::string_view text);

private:
    ActiveSpecialOffer() = default;
};

// The balances a condition reads.
struct OfferBalances {
    std::int32_t TrainingTickets = 0;
    std::int32_t Tickets = 0;
    std::int32_t Spins = 0;
};

// The balances as the compiled conditions read them: one set may serve many conditions, so a
// check of every offer writes them once.
class OfferVariables {
public:
    OfferVariables();
    // Writes the balances unless they are held already.
    void Set(const OfferBalances& balances);

    std::shared_ptr<evaluator::MPVariableInstance> TrainingTickets;
    std::shared_ptr<evaluator::MPVariableInstance> Tickets;
    std::shared_ptr<evaluator::MPVariableInstance> Spins;

private:
    std::optional<OfferBalances> _assigned;
};

// An offer's condition: "TrainingTickets", then "Tickets", then "Spins" stand for the balances,
// spaces are dropped, and the rest is an expression that must give the Boolean true; any failure
// is false. Where each name stands alone between operators and brackets, the text is compiled
// once with the names as variables and replayed, which gives what the text with the numbers
// written in gives; any other condition is evaluated from its text each time.
class OfferCondition {
public:
    // Without `variables` the condition has a set of its own.
    explicit OfferCondition(std::string condition, std::shared_ptr<OfferVariables> variables = {});
    ~OfferCondition();
    OfferCondition(OfferCondition&&) noexcept;
    OfferCondition& operator=(OfferCondition&&) noexcept;

    bool IsMet(const OfferBalances& balances);
    // The condition with the balances written in and the spaces dropped.
    static std::string Substituted(std::string_view condition, const OfferBalances& balances);
    bool IsReplayable() const { return !_template.empty(); }

private:
    bool Evaluate(const OfferBalances& balances);

    std::string _condition;
    // The condition with the names as variables; empty when it must be read as text.
    std::string _template;
    std::unique_ptr<evaluator::Expression> _compiled;
    bool _recorded = false;
    std::shared_ptr<OfferVariables> _variables;
};

// The form of the cool-down times in the preference store: "MM/dd/yyyy HH:mm:ss" (UTC).
std::string FormatGeneralDateTime(Model::Generated::DateTime time);
std::optional<Model::Generated::DateTime> ParseGeneralDateTime(std::string_view text);

} // namespace Lobby::Logic
