/*
 * Records the calls made to an attribution SDK and remembers one fact, whether InitSdk has been
 * called. The other calls neither check nor change that flag, so they are recorded the same way
 * before and after it.
 */
#include "engine/platform/Attribution.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/CallRecorder.h"

namespace engine::platform {

namespace {
// Whether this run started the SDK; an engine reset forgets it with the engine context.
struct AttributionState {
    bool started = false;
};

// Returns a reference so that InitSdk can set the flag and IsStarted can read it through the same
// lookup.
bool& Started()
{
    return EngineContext::Get<AttributionState>().started;
}
constexpr std::string_view kService = "attribution";
} // namespace

void Attribution::SetDevKey(std::string_view devKey)
{
    CallRecorder::Record(kService, "SetDevKey", {{"devKey", devKey}});
}

void Attribution::SetCustomerUserId(std::string_view userId)
{
    CallRecorder::Record(kService, "SetCustomerUserId", {{"userId", userId}});
}

void Attribution::SetAppId(std::string_view appId)
{
    CallRecorder::Record(kService, "SetAppId", {{"appId", appId}});
}

void Attribution::InitSdk(std::string_view devKey, std::string_view callbackObjectName)
{
    // Calling this again leaves the flag set and adds another record.
    Started() = true;
    CallRecorder::Record(kService, "InitSdk", {{"devKey", devKey}, {"callbackObject", callbackObjectName}});
}

void Attribution::SendEvent(std::string_view name, const Parameters& parameters)
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A name given twice ends up once in the record, with the later value.
    for (const auto& [key, value] : parameters) params[key] = value;
    CallRecorder::Record(kService, "SendEvent", {{"name", name}, {"parameters", std::move(params)}});
}

bool Attribution::IsStarted()
{
    return Started();
}

} // namespace engine::platform
