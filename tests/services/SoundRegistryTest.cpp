#include "services/SoundRegistry.h"
#include "services/SoundsEnum.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

AudioClipRef Clip(const std::string& name)
{
    // Tests tell clips apart by name, so the remaining arguments are the same throughout.
    return engine::AudioClip::Create(name, 100, 1, 22050);
}

class SoundRegistryTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Whatever is not an error lands in warnings, whatever its level, so a test that compares
        // warnings exactly should clear the list just before the step it checks.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view m) {
            (level == engine::LogLevel::Error ? errors : warnings).emplace_back(m);
        });
    }
    // A registry of our own (not the application's instance from the template).
    SoundRegistry* Fresh()
    {
        auto* go = engine::GameObject::Create("registry");
        return go->AddComponent<SoundRegistry>();
    }
    // shared: hit (sound), voices (random set: a, b, c), empty (random set), music (folder: theme)
    SoundRegistry* Sample()
    {
        SoundRegistry* registry = Fresh();
        RegistryEntry* root = registry->Root();
        RegistryEntry* shared = root->AddFolderEntry("shared");
        shared->AddSoundEntry("hit", Clip("hit"), "a hit", false);
        RegistryEntry* voices = shared->AddRandomSetEntry("voices");
        // The clip name carries a prefix while key and caption are the bare letter, so a clip can
        // be matched to its caption by cutting six characters: "voice_a" gives "a".
        for (const char* k : {"a", "b", "c"}) voices->AddSoundEntry(k, Clip(std::string("voice_") + k), k, true);
        shared->AddRandomSetEntry("empty");
        root->AddFolderEntry("music")->AddSoundEntry("theme", Clip("theme"), "", true);
        // Look-ups read the flat list, so without this save the entries just added would not be
        // found.
        registry->OnBeforeSerialize();
        return registry;
    }
    std::vector<std::string> warnings, errors;
};

TEST_F(SoundRegistryTest, EverySoundThatCodeNamesResolvesInTheShippedRegistry)
{
    SoundRegistry* registry = SoundRegistry::i();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    for (std::string_view name : SoundsEnum::All) {
        auto clip = registry->FindClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 0.f) << name;
    }
    EXPECT_EQ(SoundsEnum::RS_traygame_jump, "traygame_jump");
    EXPECT_EQ(SoundsEnum::All.size(), 179u);

    // The shipped list is exactly what saving its own tree writes.
    const auto shipped = registry->data.serializedEntries;
    registry->OnBeforeSerialize();
    ASSERT_EQ(registry->data.serializedEntries.size(), shipped.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ(registry->data.serializedEntries[i].dFullPath, shipped[i].dFullPath) << i;
        EXPECT_EQ(registry->data.serializedEntries[i].childIndexes, shipped[i].childIndexes) << i;
    }
}

TEST_F(SoundRegistryTest, TheRegistryIsCreatedOnceAndSurvivesSceneLoads)
{
    // The scene builds nothing, so a registry found after the load cannot have come from it.
    engine::SceneManager::RegisterScene("RegistryScene", [](engine::Scene&) {});
    SoundRegistry* registry = SoundRegistry::i();
    EXPECT_EQ(SoundRegistry::i(), registry);
    engine::SceneManager::LoadScene("RegistryScene");
    Frames(1);
    EXPECT_EQ(SoundRegistry::i(), registry);
    // A working look-up shows that the contents outlived the load too, and not just the address.
    EXPECT_NE(registry->FindClip(SoundsEnum::lobby_music), nullptr);
}

TEST_F(SoundRegistryTest, RandomSetsHandOutEveryMemberOncePerCycle)
{
    // A fixed seed makes the shuffles repeatable; otherwise the check for differing orders below
    // would depend on chance.
    engine::Random::InitState(11);
    SoundRegistry* registry = Sample();
    std::vector<std::string> draws;
    for (int i = 0; i < 30; ++i) draws.push_back(registry->FindClip("shared_voices")->Name());
    for (int cycle = 0; cycle < 10; ++cycle) {
        // Thirty draws from three members make ten cycles. Cycle 2, for instance, covers draws 6
        // to 8. A member drawn twice within a cycle would leave the set with fewer than three
        // names.
        const std::set<std::string> members(draws.begin() + cycle * 3, draws.begin() + cycle * 3 + 3);
        EXPECT_EQ(members, (std::set<std::string>{"voice_a", "voice_b", "voice_c"})) << cycle;
    }
    // Shuffled: not every cycle comes in the same order.
    std::set<std::vector<std::string>> orders;
    for (int cycle = 0; cycle < 10; ++cycle) orders.insert({draws.begin() + cycle * 3, draws.begin() + cycle * 3 + 3});
    EXPECT_GT(orders.size(), 1u);

    // A caption look-up takes a member out of the cycle too.
    SoundRegistry* other = Sample();
    std::set<std::string> cycle;
    // The caption equals the member's key, so it can share a set with the clip names once their
    // prefix is cut. If the caption look-up did not use up its member, a following draw could
    // return it again and the set would come out short.
    cycle.insert(*other->FindCaption("shared_voices"));
    cycle.insert(other->FindClip("shared_voices")->Name().substr(6));
    cycle.insert(other->FindClip("shared_voices")->Name().substr(6));
    EXPECT_EQ(cycle, (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(SoundRegistryTest, LookUpsThatFindNoSoundGiveNone)
{
    SoundRegistry* registry = Sample();
    EXPECT_EQ(registry->FindClip("shared_hit")->Name(), "hit");
    EXPECT_EQ(registry->FindCaption("shared_hit"), "a hit");
    // A member of a random set can also be reached directly by its own path, without a draw.
    EXPECT_EQ(registry->FindClip("shared_voices_a")->Name(), "voice_a");
    // Folders, names in the wrong case, unknown names and a random set without members all give
    // null instead of throwing. Two names come twice, so asking again after a miss has to miss as
    // well.
    const char* none[] = {"shared", "shared", "music", "Shared_hit", "shared_HIT", "nothing", "", "shared_empty",
                          "shared_empty"};
    for (const char* name : none) EXPECT_EQ(registry->FindClip(name), nullptr) << name;
    EXPECT_EQ(registry->FindCaption("nothing"), std::nullopt);
    EXPECT_EQ(registry->FindCaption("shared"), std::nullopt);
    EXPECT_EQ(registry->FindClip(SoundRegistryBind{}.GetValue()), nullptr);
    EXPECT_TRUE(SoundRegistryBind{}.IsEmpty());
    // The value of a bind is its second part. The first part here names a folder, which would find
    // no clip.
    const SoundRegistryBind bind{{"shared", "shared_hit"}};
    EXPECT_EQ(registry->FindClip(bind.GetValue())->Name(), "hit");
}

TEST_F(SoundRegistryTest, AnEmptyListLoadsAsAnEmptyRootFolder)
{
    SoundRegistry* registry = Fresh();
    registry->data.serializedEntries.clear();
    registry->OnAfterDeserialize();
    EXPECT_TRUE(registry->Root()->IsFolder());
    EXPECT_EQ(registry->Root()->numChildren(), 0);
    EXPECT_EQ(registry->FindClip("anything"), nullptr);
}

TEST_F(SoundRegistryTest, LoadingRecomputesFullPathsWhileLookUpsReadTheStoredTextUntilTheNextSave)
{
    SoundRegistry* registry = Sample();
    for (auto& record : registry->data.serializedEntries)
        if (record.dFullPath == "music_theme") record.dFullPath = "old_theme_path";
    registry->OnAfterDeserialize();
    RegistryEntry* music = registry->Root()->folder()[0].get();
    ASSERT_EQ(music->key(), "music");
    EXPECT_EQ(music->folder()[0]->fullPath(), "music_theme");
    EXPECT_NE(registry->FindClip("old_theme_path"), nullptr);
    EXPECT_EQ(registry->FindClip("music_theme"), nullptr);
    registry->OnBeforeSerialize();
    EXPECT_NE(registry->FindClip("music_theme"), nullptr);
    EXPECT_EQ(registry->FindClip("old_theme_path"), nullptr);
}

TEST_F(SoundRegistryTest, ADuplicateSoundKeyIsDroppedOnLoadWithAWarning)
{
    SoundRegistry* registry = Fresh();
    auto& e = registry->data.serializedEntries;
    e.push_back({0, "", "", nullptr, 1, {1}, true, "", true});
    e.push_back({0, "fx", "fx", nullptr, 2, {2, 3}, true, "", true});
    e.push_back({2, "fx_pop", "pop", Clip("first"), 0, {}, true, "", true});
    e.push_back({2, "fx_pop", "pop", Clip("second"), 0, {}, true, "", true});
    warnings.clear();
    registry->OnAfterDeserialize();
    ASSERT_EQ(registry->Root()->folder()[0]->numChildren(), 1);
    EXPECT_EQ(registry->Root()->folder()[0]->folder()[0]->sound()->Name(), "first");
    EXPECT_EQ(warnings, std::vector<std::string>{"pop already contains in collection fx"});
}

// Indexes that point backwards, at the record itself, past the end or twice at one record would
// make the tree loop or read out of bounds; they are skipped with a warning.
TEST_F(SoundRegistryTest, ChildIndexesAreCheckedOnLoad)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> rootChildren;
        std::int32_t rootCount;
        std::vector<std::int32_t> folderChildren;
        std::int32_t folderCount;
    };
    const Case cases[] = {
        {"past the end", {1, 9}, 2, {2}, 1},
        {"backwards", {1}, 1, {2, 0}, 2},
        {"itself", {1}, 1, {1, 2}, 2},
        {"negative", {-1, 1}, 2, {2}, 1},
        {"more children than indexes", {1}, 3, {2}, 1},
        {"one record twice", {1, 2}, 2, {2}, 1},
    };
    for (const Case& c : cases) {
        SoundRegistry* registry = Fresh();
        auto& e = registry->data.serializedEntries;
        e.push_back({0, "", "", nullptr, c.rootCount, c.rootChildren, true, "", true});
        e.push_back({0, "fx", "fx", nullptr, c.folderCount, c.folderChildren, true, "", true});
        e.push_back({2, "fx_pop", "pop", Clip("pop"), 0, {}, true, "", true});
        warnings.clear();
        registry->OnAfterDeserialize();
        EXPECT_FALSE(warnings.empty()) << c.what;
        EXPECT_NE(registry->FindClip("fx_pop"), nullptr) << c.what;
        registry->OnBeforeSerialize();
        EXPECT_LE(registry->data.serializedEntries.size(), 3u) << c.what;
    }

    // A random set's members are checked the same way when it is first looked up.
    SoundRegistry* registry = Fresh();
    auto& e = registry->data.serializedEntries;
    e.push_back({0, "", "", nullptr, 1, {1}, true, "", true});
    e.push_back({1, "set", "set", nullptr, 3, {-4, 2, 40}, true, "", true});
    e.push_back({2, "set_one", "one", Clip("one"), 0, {}, true, "", true});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(registry->FindClip("set")->Name(), "one");
}

TEST_F(SoundRegistryTest, ARecordOfAnUnknownKindStopsTheLoad)
{
    SoundRegistry* registry = Fresh();
    registry->data.serializedEntries.push_back({0, "", "", nullptr, 1, {1}, true, "", true});
    registry->data.serializedEntries.push_back({7, "odd_path", "odd", nullptr, 0, {}, true, "", true});
    try {
        registry->OnAfterDeserialize();
        FAIL() << "no error";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "serialized entry type lost: odd:odd_path");
    }

    // Read from data, the error is reported and the registry stays usable, empty.
    engine::Object::DestroyImmediate(registry->GetGameObject());
    std::string error;
    auto entries = SoundRegistry::ReadEntries(R"([{"type":0,"numChildren":1,"childIndexes":[1]},{"type":5,"key":"x"}])",
                                              &error);
    ASSERT_TRUE(entries) << error;
    auto* go = engine::GameObject::Create("template");
    go->SetActive(false);
    auto* fromData = go->AddComponent<SoundRegistry>();
    fromData->data.serializedEntries = *entries;
    errors.clear();
    go->SetActive(true);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(fromData->Root()->numChildren(), 0);

    const char* bad[] = {"{}", "[1]", R"([{"type":"folder"}])", R"([{"childIndexes":"1"}])", "not json"};
    for (const char* text : bad) EXPECT_EQ(SoundRegistry::ReadEntries(text), std::nullopt) << text;
}

TEST_F(SoundRegistryTest, TheFlatListRoundTripsThroughJson)
{
    SoundRegistry* registry = Sample();
    const std::string json = SoundRegistry::WriteEntries(registry->data.serializedEntries);
    auto entries = SoundRegistry::ReadEntries(json);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), registry->data.serializedEntries.size());
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const auto& a = (*entries)[i];
        const auto& b = registry->data.serializedEntries[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.dFullPath, b.dFullPath);
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.numChildren, b.numChildren);
        EXPECT_EQ(a.childIndexes, b.childIndexes);
        EXPECT_EQ(a.caption, b.caption);
        EXPECT_EQ(a.isCaptionFolded, b.isCaptionFolded);
    }
    // Pre-order, children sorted: folders, then random sets, then sounds.
    std::vector<std::string> paths;
    for (const auto& r : registry->data.serializedEntries) paths.push_back(r.dFullPath);
    EXPECT_EQ(paths, (std::vector<std::string>{"", "music", "music_theme", "shared", "shared_empty", "shared_voices",
                                              "shared_voices_a", "shared_voices_b", "shared_voices_c", "shared_hit"}));
}

TEST_F(SoundRegistryTest, TheTreeRefusesWrongKindsAndTakenKeys)
{
    RegistryEntry root{std::string()};
    RegistryEntry* fx = root.AddFolderEntry("fx");
    RegistryEntry* pop = fx->AddSoundEntry("pop", Clip("pop"), "note", true);
    EXPECT_EQ(pop->fullPath(), "fx_pop");
    EXPECT_EQ(fx->GetFullPath("x"), "fx_x");
    // The root adds no prefix, so paths start at its children and carry no leading underscore.
    EXPECT_EQ(root.GetFullPath("x"), "x");

    struct Throws {
        std::function<void()> call;
        const char* message;
    };
    // Using an entry as the wrong kind throws, and the message gives its path where it has one.
    // Texts are compared character by character, so a change in wording or spacing fails here.
    const Throws throws[] = {
        {[&] { pop->folder(); }, "attempting to get folder from sound at path fx_pop"},
        {[&] { (void)fx->sound(); }, "attempting to get sound from folder at path fx"},
        {[&] { fx->SetSound(nullptr); }, "attempting to assign sound to folder at path fx"},
        {[&] { (void)fx->caption(); }, "attempting to get caption from folder at pathfx"},
        {[&] { fx->SetCaption("x"); }, "attempting to get caption from folder at pathfx"},
        {[&] { (void)fx->isCaptionFolded(); }, "attempting to get captionFold from folder at pathfx"},
        {[&] { fx->SetCaptionFolded(true); }, "attempting to get captionFold from folder at pathfx"},
        {[&] { (void)pop->IsEmptyFolder(); }, "attempting to get folder empty request from sound at path fx_pop"},
        {[&] { pop->FolderToRandomSet(); }, "cannot convert sound to random set"},
        {[&] { fx->RandomSetToFolder(); }, "cannot convert to folder"},
    };
    for (const Throws& t : throws) {
        try {
            t.call();
            // ADD_FAILURE records the problem and carries on, so the remaining cases still run.
            ADD_FAILURE() << "no error: " << t.message;
        } catch (const RegistryError& e) {
            EXPECT_STREQ(e.what(), t.message);
        }
    }

    warnings.clear();
    // Refused additions return null and warn instead of throwing. Keys are unique across kinds: a
    // folder cannot take the key of a sound.
    EXPECT_EQ(fx->AddFolderEntry("pop"), nullptr);
    EXPECT_EQ(pop->AddSoundEntry("x", nullptr, "", true), nullptr);
    EXPECT_TRUE(fx->HasKey("pop"));
    EXPECT_FALSE(fx->HasKey("bang"));
    // The third warning comes from HasKey, which logs when the key is taken and stays silent when
    // it is free.
    EXPECT_EQ(warnings, (std::vector<std::string>{"pop already contains in collection fx", "fx_pop is not a folder!",
                                                  "pop already contains in collection fx"}));
    EXPECT_EQ(fx->numChildren(), 1);
    EXPECT_EQ(pop->numChildren(), 0);
}

TEST_F(SoundRegistryTest, ChildrenSortByKindThenKeyAsAPersonReadsThem)
{
    RegistryEntry root{std::string()};
    root.AddSoundEntry("beta", nullptr, "", true);
    root.AddSoundEntry("Alpha", nullptr, "", true);
    root.AddSoundEntry("alpha", nullptr, "", true);
    root.AddSoundEntry("_under", nullptr, "", true);
    root.AddSoundEntry("2", nullptr, "", true);
    root.AddSoundEntry("10", nullptr, "", true);
    root.AddRandomSetEntry("zset");
    root.AddFolderEntry("Zfolder");
    root.AddFolderEntry("afolder");
    std::vector<std::string> keys;
    for (const auto& child : root.folder()) keys.push_back(child->key());
    // Kind decides first. Within a kind, case is ignored at first, so "afolder" precedes
    // "Zfolder", and lower case goes ahead when keys differ by case alone. The underscore comes
    // before digits, and digits compare as text, so "10" precedes "2".
    EXPECT_EQ(keys, (std::vector<std::string>{"afolder", "Zfolder", "zset", "_under", "10", "2", "alpha", "Alpha",
                                              "beta"}));
}

TEST_F(SoundRegistryTest, RemovalConversionAndEmptinessWalkTheTree)
{
    RegistryEntry root{std::string()};
    RegistryEntry* a = root.AddFolderEntry("a");
    RegistryEntry* inner = a->AddFolderEntry("inner");
    // Empty means no sound at any depth: root holds two nested folders here and still counts as
    // empty.
    EXPECT_TRUE(root.IsEmptyFolder());
    RegistryEntry* deep = inner->AddSoundEntry("deep", nullptr, "", true);
    EXPECT_FALSE(root.IsEmptyFolder());
    EXPECT_EQ(deep->fullPath(), "a_inner_deep");

    inner->FolderToRandomSet();
    EXPECT_TRUE(inner->IsRandomSet());
    // A random set still counts as a folder, so code that must tell them apart has to ask
    // IsRandomSet.
    EXPECT_TRUE(inner->IsFolder());
    inner->RandomSetToFolder();
    EXPECT_FALSE(inner->IsRandomSet());

    a->SetKey("renamed");
    // Called on the root, this rebuilds paths all the way down, so a new key reaches an entry two
    // levels below.
    root.InvalidatePaths();
    EXPECT_EQ(deep->fullPath(), "renamed_inner_deep");
    inner->InvalidatePaths(); // only the root recomputes
    EXPECT_EQ(deep->fullPath(), "renamed_inner_deep");

    // The search goes through the whole tree, not just the direct children. A second removal
    // reports false.
    EXPECT_TRUE(root.FindAndRemoveEntry(deep));
    EXPECT_TRUE(root.IsEmptyFolder());
    EXPECT_FALSE(root.FindAndRemoveEntry(deep));
    root.RemoveEntry(0);
    EXPECT_EQ(root.numChildren(), 0);
    // An index past the end is ignored; the test passes if the call simply returns.
    root.RemoveEntry(3);
}

} // namespace
