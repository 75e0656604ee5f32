#include "lobby/logic/DebugServerResolver.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "lobby/logic/NetworkConnectionFactory.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using Factory = NetworkConnectionFactory;

class DebugServerResolverTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::CredentialStore::Use(_keys);
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas();
        engine::RectTransform* servers = engine::UiFactory::CreateRect(canvas->GetTransform(), "Servers");
        auto* group = servers->GetGameObject()->AddComponent<engine::ToggleGroup>();
        for (const char* prefix : {"dev", "qa", "stage"})
            _toggles.push_back(engine::UiFactory::CreateToggle(servers, std::string(prefix) + "Toggle", prefix));
        for (engine::Toggle* toggle : _toggles) toggle->SetGroup(group);
        _key = engine::UiFactory::CreateInputField(canvas->GetTransform(), "AccessKey");
        _id = engine::UiFactory::CreateInputField(canvas->GetTransform(), "PlayerId");
        _resolver = engine::GameObject::Create("DebugServerResolver")->AddComponent<DebugServerResolver>();
        _resolver->data.toggleGroup = group;
        _resolver->data.accessKeyField = _key;
        _resolver->data.playerIdField = _id;
        Frames(1);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        engine::CredentialStore::Use(nullptr);
    }

    engine::ScopedPrefsFolder _prefs;
    std::shared_ptr<engine::MemoryCredentialStore> _keys = std::make_shared<engine::MemoryCredentialStore>();
    std::vector<engine::Toggle*> _toggles;
    engine::InputField* _key = nullptr;
    engine::InputField* _id = nullptr;
    DebugServerResolver* _resolver = nullptr;
};

TEST_F(DebugServerResolverTest, TheStoredToggleIsOnAtFirstAndTheSubmittedPrefixIsTheAnswer)
{
    engine::Task<std::string> prefix = _resolver->GetServerPrefix();
    EXPECT_TRUE(_toggles[1]->IsOn()) << "index 1 when nothing is stored";
    EXPECT_EQ(_resolver->SelectedPrefix(), "qa");
    _toggles[2]->SetIsOn(true);
    EXPECT_EQ(_resolver->SelectedPrefix(), "stage");
    // The choice is written when the toggle changes, not on submit: the task is still pending here
    // and the index is already 2.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DebugServerResolver::DebugServerIndexKey), 2);
    EXPECT_FALSE(prefix.IsCompleted()) << "only a submit answers";
    _resolver->OnSubmit();
    ASSERT_TRUE(prefix.IsCompleted());
    EXPECT_EQ(prefix.Result(), "stage");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Factory::PrefsIdString)) << "empty fields store no identity";

    // The next run starts at the stored toggle.
    engine::Task<std::string> again = _resolver->GetServerPrefix();
    EXPECT_TRUE(_toggles[2]->IsOn());
    EXPECT_EQ(_resolver->SelectedPrefix(), "stage");
}

TEST_F(DebugServerResolverTest, ASubmittedIdentityIsStoredAsTheLoginsWithTheForcedServerMarkerAndResetForgetsIt)
{
    engine::Task<std::string> prefix = _resolver->GetServerPrefix();
    _key->SetText("dev-key");
    _id->SetText("77");
    _resolver->OnSubmit();
    EXPECT_EQ(engine::CredentialStore::Current().Get(Factory::PrefsAccessTokenString), "dev-key");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Factory::PrefsIdString), "77");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Factory::PrefsPreviousApiURLString), Factory::ForceAttempt);
    // The access key must be found in the credential store alone. The same key name is looked up
    // in the plain preferences to prove that it did not land there too, next to the id.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Factory::PrefsAccessTokenString));

    _resolver->OnReset();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Factory::PrefsIdString));
    // Reset drops the server index along with the identity, so a later run has nothing stored and
    // falls back to index 1.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(DebugServerResolver::DebugServerIndexKey));
    EXPECT_EQ(engine::CredentialStore::Current().Get(Factory::PrefsAccessTokenString), std::nullopt);
}

} // namespace
} // namespace Lobby::Logic
