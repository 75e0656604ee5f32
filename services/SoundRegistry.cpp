#include "services/SoundRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {

// "{0}" and "{1}" filled in.
std::string Format(std::string_view pattern, std::string_view a, std::string_view b = {})
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The bound on i + 2 lets an unfinished placeholder at the end of the pattern through as
        // plain text; other numbers, such as `{2}`, are copied unchanged too.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            // Inserted text is not scanned again, so a path that itself contains `{1}` stays as it
            // is.
            out.append(pattern[i + 1] == '0' ? a : b);
            // Together with the loop's increment this passes all three characters: a placeholder
            // at 5 continues at 8.
            i += 2;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// The attribute tells the compiler that nothing runs after a call, as in the default case of
// AsDeserializedValue, where `entry` is still null.
[[noreturn]] void Throw(std::string_view pattern, std::string_view a = {}, std::string_view b = {})
{
    throw RegistryError(Format(pattern, a, b));
}

// Punctuation before digits before letters, letters without regard to case; then lower case
// before upper case; then plain byte order.
int CultureCompare(std::string_view a, std::string_view b)
{
    // The offsets keep the groups apart: `_` weighs 95, `7` weighs 255, and `a` and `A` both weigh
    // 397.
    auto primary = [](unsigned char c) {
        if (std::isalpha(c)) return 300 + std::tolower(c);
        if (std::isdigit(c)) return 200 + c;
        return int(c);
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast is required: the character functions are undefined for negative values, which a
        // plain char above 127 can give.
        const int pa = primary(static_cast<unsigned char>(a[i])), pb = primary(static_cast<unsigned char>(b[i]));
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    // Length decides before case does, so `Step` comes before `step1`, although `step` comes
    // before `Step`.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const bool ua = std::isupper(static_cast<unsigned char>(a[i])), ub = std::isupper(static_cast<unsigned char>(b[i]));
        if (ua != ub) return ua ? 1 : -1;
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

} // namespace

// ---- RegistryEntry ----------------------------------------------------------------------------------

RegistryEntry::RegistryEntry(std::string rootPath) : dFullPath(rootPath), _key(std::move(rootPath)) {}

// Base for the other two factories, which only change the type and add their fields. The path
// stays empty here, because it depends on the parent; the Add methods or AsDeserializedValue fill
// it in.
std::unique_ptr<RegistryEntry> RegistryEntry::AsFolder(std::string key)
{
    auto entry = std::make_unique<RegistryEntry>(std::string());
    entry->_key = std::move(key);
    entry->type = RegistryEntryType::FOLDER;
    return entry;
}

std::unique_ptr<RegistryEntry> RegistryEntry::AsRandomSet(std::string key)
{
    auto entry = AsFolder(std::move(key));
    entry->type = RegistryEntryType::RANDOM_SET;
    return entry;
}

std::unique_ptr<RegistryEntry> RegistryEntry::AsClip(std::string key, AudioClipRef value, std::string caption,
                                                     bool isCaptionFolded)
{
    auto entry = AsFolder(std::move(key));
    entry->type = RegistryEntryType::SOUND;
    entry->_sound = std::move(value);
    entry->_caption = std::move(caption);
    entry->_isCaptionFolded = isCaptionFolded;
    return entry;
}

std::unique_ptr<RegistryEntry> RegistryEntry::AsDeserializedValue(std::int32_t t, std::string fullPath, std::string key,
                                                                  AudioClipRef sound, bool isFolded,
                                                                  std::string caption, bool isCaptionFolded)
{
    std::unique_ptr<RegistryEntry> entry;
    switch (t) {
    case int(RegistryEntryType::SOUND):
        entry = AsClip(key, std::move(sound), std::move(caption), isCaptionFolded);
        break;
    case int(RegistryEntryType::RANDOM_SET):
        entry = AsRandomSet(key);
        break;
    case int(RegistryEntryType::FOLDER):
        entry = AsFolder(key);
        break;
    default:
        // An unknown type ends the whole load: ReadRecord does not catch this, and Awake answers
        // it with an empty tree.
        Throw("serialized entry type lost: {0}:{1}", key, fullPath);
    }
    entry->folded = isFolded;
    entry->dFullPath = std::move(fullPath);
    return entry;
}

std::vector<std::unique_ptr<RegistryEntry>>& RegistryEntry::folder()
{
    if (IsSound()) Throw("attempting to get folder from sound at path {0}", dFullPath);
    return _folder;
}

const AudioClipRef& RegistryEntry::sound() const
{
    if (!IsSound()) Throw("attempting to get sound from folder at path {0}", dFullPath);
    return _sound;
}

void RegistryEntry::SetSound(AudioClipRef value)
{
    if (!IsSound()) Throw("attempting to assign sound to folder at path {0}", dFullPath);
    _sound = std::move(value);
}

const std::string& RegistryEntry::caption() const
{
    if (!IsSound()) Throw("attempting to get caption from folder at path{0}", dFullPath);
    return _caption;
}

void RegistryEntry::SetCaption(std::string value)
{
    if (!IsSound()) Throw("attempting to get caption from folder at path{0}", dFullPath);
    _caption = std::move(value);
}

bool RegistryEntry::isCaptionFolded() const
{
    if (!IsSound()) Throw("attempting to get captionFold from folder at path{0}", dFullPath);
    return _isCaptionFolded;
}

void RegistryEntry::SetCaptionFolded(bool value)
{
    if (!IsSound()) Throw("attempting to get captionFold from folder at path{0}", dFullPath);
    _isCaptionFolded = value;
}

bool RegistryEntry::IsEmptyFolder() const
{
    if (IsSound()) Throw("attempting to get folder empty request from sound at path {0}", dFullPath);
    for (const auto& child : _folder) {
        // Empty means without a sound at any depth, so a folder holding only empty folders is
        // empty as well. Testing for a sound first matters, because IsEmptyFolder throws on one.
        if (child->IsSound() || !child->IsEmptyFolder()) return false;
    }
    return true;
}

bool RegistryEntry::FolderCheck(std::string_view newKey) const
{
    if (IsSound()) {
        engine::Log::Warning(Format("{0} is not a folder!", dFullPath));
        return false;
    }
    // Siblings with one key would share a full path, so a taken key is refused whatever the type
    // of its holder. The comparison is exact: `Hit` and `hit` may stand side by side.
    for (const auto& child : _folder) {
        if (child->_key == newKey) {
            engine::Log::Warning(Format("{0} already contains in collection {1}", newKey, dFullPath));
            return false;
        }
    }
    return true;
}

RegistryEntry* RegistryEntry::AddFolderEntry(std::string k)
{
    if (!FolderCheck(k)) return nullptr;
    auto child = AsFolder(k);
    child->dFullPath = GetFullPath(k);
    // The pointer is taken before ownership moves into the folder. Sort only moves the owning
    // pointers, not the entries, so it stays valid until the entry is removed. A refused key gives
    // null instead.
    RegistryEntry* added = child.get();
    _folder.push_back(std::move(child));
    Sort();
    return added;
}

RegistryEntry* RegistryEntry::AddRandomSetEntry(std::string k)
{
    if (!FolderCheck(k)) return nullptr;
    auto child = AsRandomSet(k);
    child->dFullPath = GetFullPath(k);
    RegistryEntry* added = child.get();
    _folder.push_back(std::move(child));
    Sort();
    return added;
}

RegistryEntry* RegistryEntry::AddSoundEntry(std::string k, AudioClipRef value, std::string caption,
                                            bool isCaptionFolded, std::string fullPath)
{
    if (!FolderCheck(k)) return nullptr;
    auto child = AsClip(k, std::move(value), std::move(caption), isCaptionFolded);
    // A path passed in is kept as given, which ReadRecord uses for recorded paths; otherwise it is
    // derived from this folder.
    child->dFullPath = fullPath.empty() ? GetFullPath(k) : std::move(fullPath);
    RegistryEntry* added = child.get();
    _folder.push_back(std::move(child));
    Sort();
    return added;
}

std::string RegistryEntry::GetFullPath(std::string_view localPath) const
{
    // Below the root a path is just the key, without a leading underscore: `Enemy`, then
    // `Enemy_Hit`. Underscores inside keys are not escaped, so a path cannot be split back into
    // keys with certainty.
    if (dFullPath.empty()) return std::string(localPath);
    return dFullPath + "_" + std::string(localPath);
}

void RegistryEntry::RemoveEntry(int atIdx)
{
    // On a sound, folder() throws, whereas an index out of range is ignored.
    auto& children = folder();
    if (atIdx < 0 || std::size_t(atIdx) >= children.size()) return;
    children.erase(children.begin() + atIdx);
}

bool RegistryEntry::FindAndRemoveEntry(const RegistryEntry* entry)
{
    if (IsSound()) return false;
    for (std::size_t i = 0; i < _folder.size(); ++i) {
        RegistryEntry* child = _folder[i].get();
        // Entries are matched by address, not by key, and subfolders are searched before the child
        // itself is compared.
        if (child->IsFolder() && child->FindAndRemoveEntry(entry)) return true;
        if (child == entry) {
            // Erasing destroys the entry with everything below it, so the caller's pointer is dead
            // afterwards. Returning at once avoids walking on through the changed vector.
            _folder.erase(_folder.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

void RegistryEntry::FolderToRandomSet()
{
    if (IsSound()) Throw("cannot convert sound to random set");
    // Only the type changes; the children stay where they are, because both kinds use the same
    // vector.
    type = RegistryEntryType::RANDOM_SET;
}

void RegistryEntry::RandomSetToFolder()
{
    if (!IsRandomSet()) Throw("cannot convert to folder");
    type = RegistryEntryType::FOLDER;
}

int RegistryEntry::Comparator(const RegistryEntry& a, const RegistryEntry& b)
{
    // The numeric order of the types groups siblings by kind; names decide only within one kind.
    if (a.type != b.type) return int(a.type) < int(b.type) ? -1 : 1;
    return CultureCompare(a._key, b._key);
}

void RegistryEntry::Sort()
{
    if (IsSound()) return;
    std::stable_sort(_folder.begin(), _folder.end(),
                     [](const auto& a, const auto& b) { return Comparator(*a, *b) < 0; });
}

void RegistryEntry::NullifyFullPath()
{
    dFullPath.clear();
    for (auto& child : _folder) child->NullifyFullPath();
}

void RegistryEntry::AssignFullPath(std::string_view prevPath)
{
    // The path must be complete before the children are visited, since each of them extends it.
    dFullPath = prevPath.empty() ? _key : std::string(prevPath) + "_" + _key;
    for (auto& child : _folder) child->AssignFullPath(dFullPath);
}

void RegistryEntry::InvalidatePaths()
{
    // Only an entry without a key, such as the root, may restart the paths. Anywhere else the
    // ancestors' part would be lost, because the assignment below begins with an empty prefix.
    if (!_key.empty()) return;
    for (auto& child : _folder) child->NullifyFullPath();
    for (auto& child : _folder) child->AssignFullPath({});
}

// ---- RandomSetCacheEntry ----------------------------------------------------------------------------

void RandomSetCacheEntry::randomizeQueue()
{
    // A queue with members left is not touched, so a round is used up before a new one is
    // shuffled. Rounds are independent: the last member of one may open the next.
    if (!IsQueueEmpty()) return;
    randomQueue.assign(sourceClips.begin(), sourceClips.end());
    queueHead = 0;
    // Fisher-Yates shuffle from the back. With three clips, n = 3 draws j from 0 to 2 and fills
    // place 2, n = 2 draws from 0 to 1 and fills place 1, and the clip left over needs no draw.
    for (std::size_t n = randomQueue.size(); n > 1;) {
        const std::size_t j = std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
        --n;
        std::swap(randomQueue[j], randomQueue[n]);
    }
}

std::optional<std::size_t> RandomSetCacheEntry::getNext()
{
    // A set without members would otherwise wait for ever for a queue that never fills.
    if (sourceClips.empty()) return std::nullopt;
    if (IsQueueEmpty()) randomizeQueue();
    // The value is the position of a record in serializedEntries, not a position within the set.
    return randomQueue[queueHead++];
}

// ---- SoundRegistry ----------------------------------------------------------------------------------

SoundRegistry::SoundRegistry(const SoundRegistry& other) = default;

void SoundRegistry::RegisterDefaultPrefab()
{
    if (engine::Resources::IsRegistered(PrefabPath)) return;
    engine::Resources::RegisterPrefab(std::string(PrefabPath), [](engine::GameObject& rootObject) {
        auto* registry = rootObject.AddComponent<SoundRegistry>();
        const auto text = engine::Resources::LoadText(DataPath);
        if (!text) {
            engine::Log::Error("SoundRegistry: " + std::string(DataPath) + " is missing; the registry is empty.");
            return;
        }
        std::string error;
        if (auto entries = ReadEntries(*text, &error))
            registry->data.serializedEntries = std::move(*entries);
        else
            engine::Log::Error("SoundRegistry: " + std::string(DataPath) + ": " + error + "; the registry is empty.");
    });
}

SoundRegistry* SoundRegistry::i()
{
    // `_inst` is assigned in Awake, not here; the steps below only bring a component into being
    // and then return what Awake has stored.
    if (_inst) return _inst;
    RegisterDefaultPrefab();
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(PrefabPath);
    engine::GameObject* copy = prefab ? engine::Object::Instantiate(prefab) : nullptr;
    if (!copy || !copy->GetComponent<SoundRegistry>()) {
        engine::Log::Error(std::string(PrefabPath) + " carries no SoundRegistry; the registry is empty.");
        if (copy) engine::Object::Destroy(copy);
        // Puts an empty registry in place of the failed copy, as callers such as SoundManager use
        // the result without a null test.
        engine::GameObject::Create("SoundRegistry")->AddComponent<SoundRegistry>();
    }
    return _inst;
}

void SoundRegistry::Awake()
{
    if (_inst && _inst != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _inst = this;
    engine::Object::DontDestroyOnLoad(GetGameObject());
    try {
        OnAfterDeserialize();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SoundRegistry: ") + e.what());
        run_.root = std::make_unique<RegistryEntry>(std::string());
    }
}

void SoundRegistry::OnDestroy()
{
    // The test keeps a destroyed duplicate from clearing the pointer to the live registry.
    if (_inst == this) _inst = nullptr;
}

void SoundRegistry::ClearCache()
{
    run_.entryCache = PathMap<std::size_t>{};
    run_.randomSetCache = PathMap<RandomSetCacheEntry>{};
}

int SoundRegistry::Serialize(RegistryEntry& entry)
{
    const int index = int(data.serializedEntries.size());
    SerializedRegistryEntry record;
    record.type = std::int32_t(entry.type);
    record.dFullPath = entry.dFullPath;
    record.key = entry._key;
    record.isFolded = entry.folded;
    if (entry.IsSound()) {
        record.sound = entry._sound;
        record.caption = entry._caption;
        record.isCaptionFolded = entry._isCaptionFolded;
    }
    record.numChildren = entry.numChildren();
    data.serializedEntries.push_back(std::move(record));
    if (entry.IsFolder()) {
        for (auto& child : entry._folder) {
            const int childIndex = Serialize(*child);
            data.serializedEntries[std::size_t(index)].childIndexes.push_back(childIndex);
        }
    }
    return index;
}

void SoundRegistry::OnBeforeSerialize()
{
    data.serializedEntries.clear();
    Serialize(*run_.root);
    ClearCache();
}

std::unique_ptr<RegistryEntry> SoundRegistry::ReadRecord(std::size_t index, std::vector<bool>& visited, int depth)
{
    const SerializedRegistryEntry& record = data.serializedEntries[index];
    if (visited[index] || depth > 64) {
        engine::Log::Warning("SoundRegistry: record " + std::to_string(index) + " (" + record.dFullPath +
                             ") is reached twice or too deep; skipped.");
        return nullptr;
    }
    visited[index] = true;

    // Children point forward in the flat list; any other index would break the tree (or loop).
    std::vector<std::unique_ptr<RegistryEntry>> children;
    const std::size_t count = std::min(std::size_t(std::max(record.numChildren, 0)), record.childIndexes.size());
    if (std::size_t(std::max(record.numChildren, 0)) > record.childIndexes.size())
        engine::Log::Warning("SoundRegistry: record " + std::to_string(index) + " (" + record.dFullPath + ") lists " +
                             std::to_string(record.childIndexes.size()) + " of its " +
                             std::to_string(record.numChildren) + " children.");
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t childIndex = record.childIndexes[k];
        if (childIndex <= std::int32_t(index) || std::size_t(childIndex) >= data.serializedEntries.size()) {
            engine::Log::Warning("SoundRegistry: record " + std::to_string(index) + " (" + record.dFullPath +
                                 ") has the child index " + std::to_string(childIndex) +
                                 ", which does not point forward into the list; skipped.");
            continue;
        }
        if (auto child = ReadRecord(std::size_t(childIndex), visited, depth + 1)) children.push_back(std::move(child));
    }

    auto entry = RegistryEntry::AsDeserializedValue(record.type, record.dFullPath, record.key, record.sound,
                                                    record.isFolded, record.caption, record.isCaptionFolded);
    if (entry->IsSound()) {
        if (!children.empty())
            engine::Log::Warning("SoundRegistry: the sound " + record.dFullPath + " has children; they are dropped.");
        return entry;
    }
    for (auto& child : children) {
        if (child->IsFolder())
            entry->_folder.push_back(std::move(child));
        else
            entry->AddSoundEntry(child->_key, child->_sound, child->_caption, child->_isCaptionFolded,
                                 child->dFullPath);
    }
    entry->Sort();
    return entry;
}

void SoundRegistry::OnAfterDeserialize()
{
    ClearCache();
    run_.root = std::make_unique<RegistryEntry>(std::string());
    if (data.serializedEntries.empty()) return;
    std::vector<bool> visited(data.serializedEntries.size(), false);
    auto read = ReadRecord(0, visited, 0);
    if (!read || read->IsSound()) {
        engine::Log::Warning("SoundRegistry: the first record is not a folder; the registry is empty.");
        return;
    }
    run_.root = std::move(read);
    run_.root->InvalidatePaths();
}

const SerializedRegistryEntry* SoundRegistry::Find(std::string_view name)
{
    if (auto it = run_.entryCache.find(name); it != run_.entryCache.end()) return &data.serializedEntries[it->second];
    if (auto it = run_.randomSetCache.find(name); it != run_.randomSetCache.end()) {
        const auto next = it->second.getNext();
        return next ? &data.serializedEntries[*next] : nullptr;
    }
    for (std::size_t i = 0; i < data.serializedEntries.size(); ++i) {
        const SerializedRegistryEntry& record = data.serializedEntries[i];
        if (record.dFullPath != name) continue;
        switch (record.type) {
        case int(RegistryEntryType::SOUND):
            run_.entryCache.emplace(std::string(name), i);
            return &record;
        case int(RegistryEntryType::RANDOM_SET): {
            // Seeded from the engine's stream rather than the clock, so a replay hears the same.
            RandomSetCacheEntry set(engine::Random::NextUInt());
            const std::size_t count =
                std::min(std::size_t(std::max(record.numChildren, 0)), record.childIndexes.size());
            for (std::size_t k = 0; k < count; ++k) {
                const std::int32_t member = record.childIndexes[k];
                if (member > std::int32_t(i) && std::size_t(member) < data.serializedEntries.size())
                    set.addSource(std::size_t(member));
            }
            auto [it, inserted] = run_.randomSetCache.emplace(std::string(name), std::move(set));
            const auto next = it->second.getNext();
            return next ? &data.serializedEntries[*next] : nullptr;
        }
        default:
            return nullptr;
        }
    }
    return nullptr;
}

AudioClipRef SoundRegistry::FindClip(std::string_view identifier)
{
    const SerializedRegistryEntry* record = Find(identifier);
    // Find does not check the type of a set's members, so a draw may yield something other than a
    // sound; that gives no clip.
    if (!record || record->type != int(RegistryEntryType::SOUND)) return nullptr;
    return record->sound;
}

std::optional<std::string> SoundRegistry::FindCaption(std::string_view identifier)
{
    // For a random set this is a draw of its own: a caption asked for after FindClip may belong to
    // another member.
    const SerializedRegistryEntry* record = Find(identifier);
    if (!record) return std::nullopt;
    return record->caption;
}

std::optional<std::vector<SerializedRegistryEntry>> SoundRegistry::ReadEntries(std::string_view json,
                                                                              std::string* error)
{
    auto fail = [error](std::string why) -> std::optional<std::vector<SerializedRegistryEntry>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions switched off by the last argument, malformed text gives a discarded value,
    // which the next line tests.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) return fail("not a JSON array of records");
    std::vector<SerializedRegistryEntry> entries;
    entries.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& r = doc[i];
        const std::string at = "record " + std::to_string(i);
        if (!r.is_object()) return fail(at + " is not an object");
        SerializedRegistryEntry e;
        try {
            // value() takes the default for an absent member but throws for one of the wrong type,
            // hence the catch below.
            e.type = r.value("type", 0);
            e.dFullPath = r.value("dFullPath", std::string());
            e.key = r.value("key", std::string());
            e.numChildren = r.value("numChildren", 0);
            e.childIndexes = r.value("childIndexes", std::vector<std::int32_t>());
            e.isFolded = r.value("isFolded", true);
            e.caption = r.value("caption", std::string());
            e.isCaptionFolded = r.value("isCaptionFolded", true);
            const std::string sound = r.value("sound", std::string());
            // A record without a clip is written with an empty string, so there is nothing to load
            // and the clip stays null.
            if (!sound.empty()) e.sound = engine::AudioClip::Load(sound);
        } catch (const nlohmann::json::exception&) {
            // One bad record rejects the whole list: child indexes are positions, and leaving a
            // record out would shift those after it.
            return fail(at + " has a member of the wrong type");
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string SoundRegistry::WriteEntries(const std::vector<SerializedRegistryEntry>& entries)
{
    // The ordered variant keeps members in the sequence written here, where the plain one would
    // sort them by name.
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    for (const auto& e : entries) {
        // These names must match those in ReadEntries, which would take the default for a renamed
        // member without reporting an error.
        doc.push_back({{"type", e.type},
                       {"dFullPath", e.dFullPath},
                       {"key", e.key},
                       {"sound", e.sound ? e.sound->AssetPath() : std::string()},
                       {"numChildren", e.numChildren},
                       {"childIndexes", e.childIndexes},
                       {"isFolded", e.isFolded},
                       {"caption", e.caption},
                       {"isCaptionFolded", e.isCaptionFolded}});
    }
    return doc.dump(1);
}
