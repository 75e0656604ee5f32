// The application facade: focus and pause reach components and listeners, quit, settings.

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Writes each call it receives into a log shared by all listeners, so one list shows both who was
// reached and in what order. The log pointer starts null and must be set before the first focus or
// pause change, because the hooks use it unchecked.
struct Listener : Component {
    std::vector<std::string>* log = nullptr;
    void OnApplicationFocus(bool focus) override { log->push_back(Name() + (focus ? ":focus" : ":blur")); }
    void OnApplicationPause(bool paused) override { log->push_back(Name() + (paused ? ":pause" : ":resume")); }
};

class ApplicationTest : public wnx::test::EngineTest {};

TEST_F(ApplicationTest, FocusAndPauseReachEnabledComponentsThenListeners)
{
    std::vector<std::string> log;
    auto add = [&](const char* name) {
        auto* l = GameObject::Create(name)->AddComponent<Listener>();
        l->log = &log;
        return l;
    };
    add("A");
    // B is disabled itself and C sits on an inactive object. Neither may show up in the log.
    add("B")->SetEnabled(false);
    add("C")->GetGameObject()->SetActive(false);
    auto* persistent = add("D");
    // An object kept across scene loads must still be reached like those in the scene.
    Object::DontDestroyOnLoad(persistent);
    Application::FocusChanged().Add([&](bool f) { log.push_back(f ? "event:focus" : "event:blur"); });
    Application::PauseChanged().Add([&](bool p) { log.push_back(p ? "event:pause" : "event:resume"); });

    EXPECT_TRUE(Application::IsFocused());
    Application::SetFocus(true); // unchanged: nothing
    Application::SetFocus(false);
    Application::SetPaused(true);
    Application::SetPaused(false);
    Application::SetFocus(true);
    // For every change the components come first, in the order A, D, and the event listeners last.
    // The list starts with a blur because setting the focus to the value it already had sent
    // nothing.
    EXPECT_THAT(log, ElementsAre("A:blur", "D:blur", "event:blur", "A:pause", "D:pause", "event:pause", "A:resume",
                                 "D:resume", "event:resume", "A:focus", "D:focus", "event:focus"));
}

TEST_F(ApplicationTest, SettingsAndQuitRequest)
{
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    Application::SetTargetFrameRate(60);
    QualitySettings::SetVSyncCount(0);
    Application::SetRunInBackground(true);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(QualitySettings::VSyncCount(), 0);
    EXPECT_TRUE(Application::RunInBackground());
    EXPECT_EQ(Application::Version(), "1.0.0");
    EXPECT_EQ(Application::PlatformName(), "Linux");
    EXPECT_EQ(Application::PersistentDataPath(), DataDir());

    // A reset withdraws the quit request and restores the defaults; a target frame rate of -1 is
    // the value when none was set.
    Engine::Reset();
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_FALSE(Application::RunInBackground());
}

TEST_F(ApplicationTest, DeviceInformationIsStableAndOverridable)
{
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
    EXPECT_FALSE(SystemInfo::OperatingSystem().empty());
    EXPECT_EQ(SystemInfo::OperatingSystemFamily(), "Linux");
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    SystemInfo::SetDeviceUniqueIdentifier("test-device");
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "test-device");
    Engine::Reset();
    // The reset drops the override, and the first identifier comes back unchanged, so it is not
    // made up anew for each run.
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
}

} // namespace
} // namespace engine::test
