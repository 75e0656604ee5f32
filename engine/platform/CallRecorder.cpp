/*
 * Turns each call into one line of JSON and appends it to the file of its service, reopening that
 * file every time. Before the append, secrets are masked, oversized lines are cut down and a full
 * file is moved aside. Reading goes through the moved file and then the current one, which
 * restores the order of writing. Write failures end in a logged warning.
 */
#include "engine/platform/CallRecorder.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"

#include <algorithm>
#include <fstream>

namespace engine::platform {

namespace {

std::filesystem::path OlderFileOf(const std::filesystem::path& file)
{
    std::filesystem::path older = file;
    older += ".1";
    return older;
}

bool IsSecret(std::string_view field)
{
    return std::find(CallRecorder::SecretFields.begin(), CallRecorder::SecretFields.end(), field)
           != CallRecorder::SecretFields.end();
}

} // namespace

std::filesystem::path CallRecorder::FileOf(std::string_view service)
{
    return Application::PersistentDataPath() / "platform" / (std::string(service) + ".jsonl");
}

void CallRecorder::Record(std::string_view service, std::string_view call, nlohmann::ordered_json fields)
{
    nlohmann::ordered_json line;
    line["call"] = call;
    // A call without fields arrives as null, not as an object, and its line then holds just
    // "call".
    if (fields.is_object())
        for (auto& [key, value] : fields.items()) {
            // An empty value stays visible as such: it shows a key that was never configured.
            const bool hide = IsSecret(key) && !(value.is_string() && value.get_ref<const std::string&>().empty());
            line[key] = hide ? nlohmann::ordered_json(Redacted) : std::move(value);
        }
    // What a caller passes is outside text: invalid UTF-8 must not throw out of a stand-in.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The extra 1 is the newline. A line that could not fit even in an empty file keeps just its
    // call name and a marker.
    if (text.size() + 1 > MaxFileBytes) {
        nlohmann::ordered_json shortened;
        shortened["call"] = line["call"];
        shortened["truncated"] = true;
        text = shortened.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    text += '\n';

    const std::filesystem::path file = FileOf(service);
    std::error_code ec;
    CreatePrivateFolder(file.parent_path(), ec);
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Size is checked before writing: 1,048,000 bytes plus a 600-byte line exceeds 1,048,576, so
    // the file moves first. A file that does not exist yet sets ec, which skips the move.
    if (!ec && size + text.size() > MaxFileBytes) std::filesystem::rename(file, OlderFileOf(file), ec);
    // Must follow the move, so that it acts on the file about to be appended to.
    if (!MakePrivateFile(file, ec)) {
        Log::Warning("Cannot record to " + file.string() + " (" + ec.message() + ")");
        return;
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!(out << text)) Log::Warning("Cannot record to " + file.string());
}

std::vector<nlohmann::ordered_json> CallRecorder::ReadAll(std::string_view service)
{
    std::vector<nlohmann::ordered_json> records;
    const std::filesystem::path file = FileOf(service);
    for (const std::filesystem::path& path : {OlderFileOf(file), file}) {
        std::ifstream in(path, std::ios::binary);
        std::string text;
        while (std::getline(in, text)) {
            // With exceptions off, a broken line gives a discarded value instead of throwing.
            auto record = nlohmann::ordered_json::parse(text, nullptr, false);
            if (!record.is_discarded()) records.push_back(std::move(record));
        }
    }
    return records;
}

} // namespace engine::platform
