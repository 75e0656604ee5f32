// The small reward widget: a material's icon and count, made interactable with its burst replayed.

#include "lobby/screens/ResultRewardItem.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "services/SpritesProvider.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

namespace Lobby::Screens {
namespace {

class ResultRewardItemTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Resources::SetAssetRoot(wnx::test::SourceDir() / "assets");
        engine::UiFactory::CreateCanvas("Canvas");
        auto* rect = engine::UiFactory::CreateRect(nullptr, "Reward", {200.f, 200.f});
        item = rect->GetGameObject()->AddComponent<ResultRewardItem>();
        item->data = {.icon = engine::UiFactory::CreateImage(rect, "Icon", {100.f, 100.f}),
                      .countLabel = engine::UiFactory::CreateText(rect, "Count", "", 30, {100.f, 40.f}),
                      .particles = engine::GameObject::Create("Burst", rect)->AddComponent<engine::ParticleSystem>()};
    }

    ResultRewardItem* item = nullptr;
};

TEST_F(ResultRewardItemTest, ShowsTheMaterialsIconAndCount)
{
    struct Case {
        const char* name;
        int count;
        bool hasIcon;
    };
    for (const Case& c : {Case{"ticket", 5, true}, Case{"spin", 12, true}, Case{"nothing_of_the_kind", 1, false}}) {
        SCOPED_TRACE(c.name);
        item->SetReward(c.name, c.count);
        EXPECT_EQ(item->data.countLabel->GetText(), std::to_string(c.count));
        EXPECT_EQ(item->data.icon->GetSprite(), SpritesProvider::GetMaterialIcon(c.name));
        EXPECT_EQ(item->data.icon->GetSprite() != nullptr, c.hasIcon);
    }
}

TEST_F(ResultRewardItemTest, BecomesInteractableAndReplaysItsBurst)
{
    engine::Button* claim = engine::UiFactory::CreateButton(item->GetTransform(), "Claim", "", {100.f, 60.f});
    claim->SetInteractable(false);
    engine::Button* hidden = engine::UiFactory::CreateButton(item->GetTransform(), "Hidden", "", {100.f, 60.f});
    hidden->SetInteractable(false);
    hidden->GetGameObject()->SetActive(false);
    item->data.particles->Stop();
    ASSERT_FALSE(item->data.particles->IsPlaying());

    item->SetInteractable();
    EXPECT_TRUE(claim->IsInteractable());
    EXPECT_TRUE(hidden->IsInteractable()) << "inactive ones too";
    EXPECT_TRUE(item->data.particles->IsPlaying());
}

} // namespace
} // namespace Lobby::Screens
