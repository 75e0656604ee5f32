#include "engine/platform/CallRecorder.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <fstream>

namespace engine::platform {

std::filesystem::path CallRecorder::FileOf(std::string_view service)
{
    return Application::PersistentDataPath() / "platform" / (std::string(service) + ".jsonl");
}

void CallRecorder::Record(std::string_view service, std::string_view call, nlohmann::ordered_json fields)
{
    nlohmann::ordered_json line;
    line["call"] = call;
    if (fields.is_object())
        for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    const std::filesystem::path file = FileOf(service);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) {
        Log::Warning("Cannot record to " + file.string());
        return;
    }
    out << line.dump() << '\n';
}

std::vector<nlohmann::ordered_json> CallRecorder::ReadAll(std::string_view service)
{
    std::vector<nlohmann::ordered_json> records;
    std::ifstream in(FileOf(service), std::ios::binary);
    std::string text;
    while (std::getline(in, text)) {
        auto record = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!record.is_discarded()) records.push_back(std::move(record));
    }
    return records;
}

} // namespace engine::platform
