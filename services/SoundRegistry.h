#pragma once
// The sound registry: every sound the game plays is named by its full path in a tree of folders,
// random sets and sounds, persisted as a flat list and looked up by path. A random set hands out
// its members in shuffled cycles.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "server/model/JsonValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

using AudioClipRef = std::shared_ptr<const engine::AudioClip>;

enum class RegistryEntryType : std::int32_t { FOLDER = 0, RANDOM_SET = 1, SOUND = 2 };

// What the tree's wrong-kind accessors and the load throw.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One node of the tree, in memory only.
class RegistryEntry {
public:
    // A folder whose key and full path are `rootPath`.
    explicit RegistryEntry(std::string rootPath);

    static std::unique_ptr<RegistryEntry> AsFolder(std::string key);
    static std::unique_ptr<RegistryEntry> AsRandomSet(std::string key);
    static std::unique_ptr<RegistryEntry> AsClip(std::string key, AudioClipRef value, std::string caption,
                                                 bool isCaptionFolded);
    // Throws "serialized entry type lost: {key}:{fullPath}" for a type that is none of the three.
    static std::unique_ptr<RegistryEntry> AsDeserializedValue(std::int32_t t, std::string fullPath, std::string key,
                                                              AudioClipRef sound, bool isFolded, std::string caption,
                                                              bool isCaptionFolded);

    RegistryEntryType Type() const { return type; }
    void SetType(RegistryEntryType t) { type = t; }
    const std::string& fullPath() const { return dFullPath; }
    const std::string& key() const { return _key; }
    void SetKey(std::string k) { _key = std::move(k); }

    // True for folders and random sets alike.
    bool IsFolder() const { return type != RegistryEntryType::SOUND; }
    bool IsRandomSet() const { return type == RegistryEntryType::RANDOM_SET; }
    bool IsSound() const { return type == RegistryEntryType::SOUND; }
    int numChildren() const { return IsFolder() ? int(_folder.size()) : 0; }

    std::vector<std::unique_ptr<RegistryEntry>>& folder();
    const AudioClipRef& sound() const;
    void SetSound(AudioClipRef value);
    const std::string& caption() const;
    void SetCaption(std::string value);
    bool isCaptionFolded() const;
    void SetCaptionFolded(bool value);
    // No sound anywhere below (empty sub-folders and sets count as empty).
    bool IsEmptyFolder() const;

    // True when this is folder-like and no child has `newKey`; otherwise warns and answers false.
    bool FolderCheck(std::string_view newKey) const;
    bool HasKey(std::string_view k) const { return !FolderCheck(k); }
    // Each adds a child when FolderCheck passes (null otherwise) and sorts the children.
    RegistryEntry* AddFolderEntry(std::string k);
    RegistryEntry* AddRandomSetEntry(std::string k);
    // The child's full path is `fullPath`, or GetFullPath(key) when that is empty.
    RegistryEntry* AddSoundEntry(std::string k, AudioClipRef value, std::string caption, bool isCaptionFolded,
                                 std::string fullPath = {});
    std::string GetFullPath(std::string_view localPath) const;
    void RemoveEntry(int atIdx);
    bool FindAndRemoveEntry(const RegistryEntry* entry);
    void FolderToRandomSet();
    void RandomSetToFolder();
    void Sort();
    // Folders before random sets before sounds; within a kind by key, letters compared without
    // regard to case first (as a person reads them), lower case first on a tie.
    static int Comparator(const RegistryEntry& a, const RegistryEntry& b);
    void NullifyFullPath();
    void AssignFullPath(std::string_view prevPath);
    // On the root only: every full path below it is recomputed from the keys.
    void InvalidatePaths();

    bool folded = true;
    bool forceUnfold = false;

private:
    friend class SoundRegistry;

    RegistryEntryType type = RegistryEntryType::FOLDER;
    std::string dFullPath;
    std::string _key;
    AudioClipRef _sound;
    std::vector<std::unique_ptr<RegistryEntry>> _folder;
    std::string _caption;
    bool _isCaptionFolded = true;
};

// The persisted form of one node; the registry keeps them in depth-first pre-order.
struct SerializedRegistryEntry {
    std::int32_t type = 0;
    std::string dFullPath;
    std::string key;
    AudioClipRef sound;
    std::int32_t numChildren = 0;
    std::vector<std::int32_t> childIndexes;
    bool isFolded = true;
    std::string caption;
    bool isCaptionFolded = true;
};

// A random set's members and the members still to hand out in the current cycle.
class RandomSetCacheEntry {
public:
    explicit RandomSetCacheEntry(std::uint32_t seed) : rng(seed) {}
    void addSource(std::size_t recordIndex) { sourceClips.push_back(recordIndex); }
    bool IsQueueEmpty() const { return queueHead >= randomQueue.size(); }
    // Refills an empty queue with every member, shuffled (Fisher-Yates from the end).
    void randomizeQueue();
    // The next member; nothing for a set without members.
    std::optional<std::size_t> getNext();

private:
    std::vector<std::size_t> sourceClips;
    // The cycle in hand-out order; members before queueHead are out. Refilling reuses the storage.
    std::vector<std::size_t> randomQueue;
    std::size_t queueHead = 0;
    std::mt19937 rng;
};

// The root a registry starts from, before its serialized entries are read.
inline std::unique_ptr<RegistryEntry> NewRegistryRoot() { return std::make_unique<RegistryEntry>(std::string()); }

// Names a registry entry in data: the breadcrumbs of the chosen entry, the last being its full path.
struct SoundRegistryBind {
    std::vector<std::string> crumbs;
    bool IsEmpty() const { return crumbs.empty(); }
    std::string GetValue() const { return crumbs.empty() ? std::string() : crumbs.back(); }
};

class SoundRegistry : public engine::Component {
public:
    static constexpr std::string_view PrefabPath = "Prefabs/SoundRegistry";
    // The flat list the default template is read from (JSON under the asset folder).
    static constexpr std::string_view DataPath = "Audio/SoundRegistry";

    SoundRegistry() = default;
    // Copies the persisted list; the copy builds its tree and caches afresh.
    SoundRegistry(const SoundRegistry& other);

    // The registry, created on first use from the template at PrefabPath (the default template,
    // read from DataPath, unless another is registered) and kept across scene loads.
    static SoundRegistry* i();
    // Registers the default template at PrefabPath unless one is registered.
    static void RegisterDefaultPrefab();

    // The clip of a sound's full path, the next member of a random set's path; none otherwise.
    AudioClipRef FindClip(std::string_view identifier);
    std::optional<std::string> FindCaption(std::string_view identifier);
    void ClearCache();

    // The tree and the flat list, each from the other.
    void OnBeforeSerialize();
    void OnAfterDeserialize();

    // The persisted list as JSON (clips by their asset paths) and back; reading loads the clips.
    static std::optional<std::vector<SerializedRegistryEntry>> ReadEntries(std::string_view json,
                                                                          std::string* error = nullptr);
    static std::string WriteEntries(const std::vector<SerializedRegistryEntry>& entries);

    RegistryEntry* Root() { return run_.root.get(); }

    struct Data {
        int tabSize = 10;
        // The tree as persisted, in depth-first pre-order; the running tree is read from it.
        std::vector<SerializedRegistryEntry> serializedEntries;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("tabSize", &Data::tabSize));
        }
    };
    Data data;

    void Awake() override;
    void OnDestroy() override;

private:
    struct TransparentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using PathMap = std::unordered_map<std::string, V, TransparentHash, std::equal_to<>>;

    const SerializedRegistryEntry* Find(std::string_view name);
    int Serialize(RegistryEntry& entry);
    std::unique_ptr<RegistryEntry> ReadRecord(std::size_t index, std::vector<bool>& visited, int depth);

    static inline SoundRegistry* _inst = nullptr;
    // Read again by each object from its serialized entries.
    struct Run {
        std::unique_ptr<RegistryEntry> root{NewRegistryRoot()};
        PathMap<std::size_t> entryCache{};
        PathMap<RandomSetCacheEntry> randomSetCache{};
    };
    engine::Fresh<Run> run_;
};
