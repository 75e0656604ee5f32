#include "minigames/crowd/AudienceController.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "minigames/framework/MinigameManager.h"
#include "services/SoundManager.h"
#include "services/SoundsEnum.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Minigames::Crowd {

namespace {

// Looked up once: the stands trigger them on every success.
const int kAnimType = engine::Animator::StringToHash("AnimType");
const int kSpeed = engine::Animator::StringToHash("Speed");
const int kClap = engine::Animator::StringToHash("Clap");
const int kCheer = engine::Animator::StringToHash("Cheer");
const int kReset = engine::Animator::StringToHash("Reset");

engine::Routine ResetAfter(AudienceController* stand, float seconds)
{
    co_await engine::WaitForSeconds(seconds);
    stand->AudienceReset(true);
}

// The service is asked for after the wait: the scene may have let go of it meanwhile.
engine::Routine PlayAfter(engine::Ref<AudienceMasterController> master, std::string name, float delay,
                          Audio::PlayModes mode, float volume)
{
    co_await engine::WaitForSeconds(delay);
    if (Audio::SoundManager* sounds = master ? master->SoundService() : nullptr)
        sounds->PlaySound(name, mode, Audio::SoundOutputMixers::Effects, volume, 1.f);
}

} // namespace

void AudienceController::AudienceSetup()
{
    if (!HasMembers()) return;
    for (auto& member : data.audienceMembers) {
        if (!member) continue;
        member->SetFloat(kSpeed, engine::Random::Range(data.minSpeed, data.maxSpeed));
        member->SetInteger(kAnimType, engine::Random::Range(data.minAnim, data.maxAnim));
    }
    Shuffle(data.audienceMembers);
}

// Walks forward, swapping each slot with a random one at or after it. An empty slot is skipped on
// its own turn, though an earlier turn can still draw it and move it forward.
void AudienceController::Shuffle(std::vector<engine::Ref<engine::Animator>>& members)
{
    const int n = int(members.size());
    for (int i = 0; i < n; ++i) {
        if (!members[i]) continue;
        std::swap(members[i], members[engine::Random::Range(i, n)]);
    }
}

void AudienceController::TriggerAll(int id)
{
    for (auto& member : data.audienceMembers)
        if (member) member->SetTrigger(id);
}

void AudienceController::AudienceInterestCheck()
{
    if (!HasMembers()) return;
    const int n = int(data.audienceMembers.size());
    const int perInterest = data.interestMax == 0 ? 0 : n / data.interestMax;
    run_.interested = std::clamp(perInterest * run_.interestLevel, 0, n - 1);
    for (int i = 0; i < run_.interested; ++i)
        if (data.audienceMembers[i]) data.audienceMembers[i]->SetTrigger(kCheer);
}

void AudienceController::AudienceInterestIncrease()
{
    ++run_.interestLevel;
    AudienceInterestCheck();
}

void AudienceController::AudienceReset(bool hardReset)
{
    TriggerAll(kReset);
    if (hardReset) {
        run_.interestLevel = 0;
        Shuffle(data.audienceMembers);
    } else {
        AudienceInterestCheck();
    }
}

void AudienceController::AudienceSad()
{
    if (HasMembers()) AudienceReset(true);
}

void AudienceController::AudienceClap()
{
    if (!HasMembers()) return;
    TriggerAll(kClap);
    StartCoroutine(ResetAfter(this, data.clapDelay));
}

void AudienceMasterController::Start()
{
    StartCoroutine([](AudienceMasterController* self) -> engine::Routine {
        co_await engine::WaitForNextFrame();
        self->run_.soundReady = true;
    }(this));
}

Audio::SoundManager* AudienceMasterController::SoundService() const
{
    Framework::MinigameManager* manager = data.minigameManager.Get();
    return run_.soundReady && manager ? manager->soundManager() : nullptr;
}

// The list must not be empty; callers check first. The upper bound of the integer range is
// exclusive, so two sounds give index 0 or 1.
const SoundRegistryBind& AudienceMasterController::Pick(const std::vector<SoundRegistryBind>& binds) const
{
    return binds[std::size_t(engine::Random::Range(0, int(binds.size())))];
}

void AudienceMasterController::PlayDelayed(const SoundRegistryBind& bind, float delay, Audio::PlayModes mode,
                                           float volume)
{
    if (!SoundService()) return;
    StartCoroutine(PlayAfter(engine::Ref<AudienceMasterController>(this), bind.GetValue(), delay, mode, volume));
}

void AudienceMasterController::Clap()
{
    if (data.audienceControllers.empty()) return;
    for (auto& stand : data.audienceControllers)
        if (stand) stand->AudienceClap();
    PlayDelayed(data.soundAudienceClap, engine::Random::Range(data.minDelay, data.maxDelay), Audio::PlayModes::Single,
                data.sfxVolumeMod);
}

void AudienceMasterController::Sad()
{
    if (data.audienceControllers.empty()) return;
    for (auto& stand : data.audienceControllers)
        if (stand && stand->HasMembers()) stand->AudienceReset(true);
    if (!data.soundAudienceSad.empty())
        PlayDelayed(Pick(data.soundAudienceSad), engine::Random::Range(data.minDelay, data.maxDelay),
                    Audio::PlayModes::Single, data.sfxVolumeMod);
    if (Audio::SoundManager* sounds = SoundService()) sounds->StopSound(data.soundAudienceCheerAmbient.GetValue());
}

void AudienceMasterController::CheerBoost(bool isCheeringSFX)
{
    if (data.audienceControllers.empty()) return;
    for (auto& stand : data.audienceControllers)
        if (stand) stand->AudienceInterestIncrease();
    if (isCheeringSFX && !data.soundAudienceCheers.empty())
        PlayDelayed(Pick(data.soundAudienceCheers), engine::Random::Range(data.minDelay, data.maxDelay),
                    Audio::PlayModes::Single, data.sfxVolumeMod);
    const AudienceController* first = data.audienceControllers.front().Get();
    if (first && first->InterestLevel() >= first->data.interestMax)
        PlayDelayed(data.soundAudienceCheerAmbient, data.maxDelay, Audio::PlayModes::Loop, data.sfxVolumeModLoop);
}

namespace {
const engine::Color StandColors[] = {engine::Color(0.35f, 0.4f, 0.6f, 1.f), engine::Color(0.3f, 0.34f, 0.52f, 1.f)};
const engine::Color ShirtColors[] = {engine::Color(0.9f, 0.25f, 0.25f, 1.f), engine::Color(0.2f, 0.55f, 0.9f, 1.f),
                                     engine::Color(0.95f, 0.8f, 0.2f, 1.f),  engine::Color(0.3f, 0.75f, 0.35f, 1.f),
                                     engine::Color(0.7f, 0.35f, 0.8f, 1.f),  engine::Color(1.f, 0.55f, 0.2f, 1.f)};
const engine::Color SkinColors[] = {engine::Color(0.96f, 0.8f, 0.66f, 1.f), engine::Color(0.78f, 0.57f, 0.42f, 1.f),
                                    engine::Color(0.5f, 0.34f, 0.24f, 1.f)};
const engine::Color HairColors[] = {engine::Color(0.15f, 0.1f, 0.08f, 1.f), engine::Color(0.55f, 0.35f, 0.15f, 1.f),
                                    engine::Color(0.9f, 0.8f, 0.45f, 1.f)};
} // namespace

AudienceMasterController* BuildAudience(engine::Transform* parent, const glm::vec3& at, float standDistance, float spectatorSize)
{
    constexpr int Stands = 2;
    constexpr int SpectatorsPerStand = 10;
    auto* crowdObject = engine::GameObject::Create("Audience", parent);
    crowdObject->GetTransform()->SetLocalPosition(at);
    auto* master = crowdObject->AddComponent<AudienceMasterController>();

    // One controller for every spectator: the stands set each one's speed and look at their start.
    auto spectatorAnimation = std::make_shared<engine::AnimatorController>();
    spectatorAnimation->SetDefaultState(spectatorAnimation->AddState("Idle", 1.f, true));
    spectatorAnimation->AddFloat("Speed", 1.f);
    spectatorAnimation->AddInt("AnimType");
    for (const char* trigger : {"Clap", "Cheer", "Reset"}) spectatorAnimation->AddTrigger(trigger);

    for (int s = 0; s < Stands; ++s) {
        auto* standObject = engine::GameObject::Create("Stand" + std::to_string(s), crowdObject->GetTransform());
        standObject->GetTransform()->SetLocalPosition({0.f, 0.f, (s == 0 ? -1.f : 1.f) * standDistance});
        auto* stand = standObject->AddComponent<AudienceController>();
        const float size = spectatorSize;
        const float row = float(s);
        engine::CreateLook(engine::PrimitiveType::Cube, "Bench", standObject->GetTransform(),
                           {0.f, size * (0.7f * row - 0.05f), size * 0.9f * row},
                           {size * (float(SpectatorsPerStand) + 0.5f), size * 0.3f, size * 0.8f}, StandColors[s % 2]);
        for (int i = 0; i < SpectatorsPerStand; ++i) {
            engine::GameObject* spectator = engine::GameObject::Create("Spectator" + std::to_string(i), standObject->GetTransform());
            spectator->GetTransform()->SetLocalPosition(
                {size * (float(i) - 0.5f * float(SpectatorsPerStand - 1)), size * 0.7f * row, size * 0.9f * row});
            const engine::Color& shirt = ShirtColors[std::size_t(i * 3 + s) % std::size(ShirtColors)];
            engine::CreateLook(engine::PrimitiveType::Capsule, "Body", spectator->GetTransform(), {0.f, size * 0.45f, 0.f},
                               {size * 0.55f, size * 0.3f, size * 0.45f}, shirt);
            engine::GameObject* head = engine::CreateLook(engine::PrimitiveType::Sphere, "Head", spectator->GetTransform(),
                                                          {0.f, size * 0.95f, 0.f}, glm::vec3(size * 0.38f),
                                                          SkinColors[std::size_t(i + s) % std::size(SkinColors)]);
            engine::CreateLook(engine::PrimitiveType::Sphere, "Hair", head->GetTransform(), {0.f, 0.3f, 0.1f}, {1.02f, 0.6f, 1.02f},
                               HairColors[std::size_t(i * 7 + s) % std::size(HairColors)]);
            stand->data.audienceMembers.push_back(spectator->AddComponent<engine::Animator>(spectatorAnimation));
        }
        master->data.audienceControllers.push_back(stand);
    }

    const auto bind = [](std::string_view path) { return SoundRegistryBind{{"Crowd", std::string(path)}}; };
    master->data.soundAudienceClap = bind(SoundsEnum::shared_audience_audienceClapping);
    master->data.soundAudienceCheerAmbient = bind(SoundsEnum::shared_audience_audienceCheerLoop);
    master->data.soundAudienceCheers = {bind(SoundsEnum::shared_audience_audienceCheer01),
                                        bind(SoundsEnum::shared_audience_audienceCheer02)};
    master->data.soundAudienceSad = {bind(SoundsEnum::shared_audience_audienceDisappointed01)};
    return master;
}

} // namespace Minigames::Crowd
