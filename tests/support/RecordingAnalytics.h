#pragma once
// Analytics events as the aggregator fans them out, recorded with their parameters.

#include "services/AnalyticsAggregator.h"

#include <any>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wnx::test {

// Keeps every event that reaches it, with its parameters; a payment is kept as the event
// "payment". One class for the whole test binary: two of the same name would break the
// one-definition rule.
class RecordingAdapter final : public Analytics::IAnalyticsAdapter {
public:
    using Event = std::pair<std::string, std::map<std::string, std::string>>;
    explicit RecordingAdapter(std::vector<Event>& sent) : _sent(sent) {}
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& eventName, const Analytics::Parameters& parameters) override
    {
        _sent.emplace_back(eventName, std::map<std::string, std::string>(parameters.begin(), parameters.end()));
    }
    void LogPayment(const std::string& product, double, const std::string&, const std::string& transactionId,
                    bool) override
    {
        _sent.push_back({"payment", {{"product", product}, {"transactionId", transactionId}}});
    }
    void Dispose() override {}

private:
    std::vector<Event>& _sent;
};

} // namespace wnx::test
