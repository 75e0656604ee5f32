#include "minigames/dropdown/DropDownAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "frame/WNXLogger.h"

#include <array>

void DropDownAudioManager::Start()
{
    if (data.m_cameraObject)
        if (auto* source = data.m_cameraObject->GetComponent<engine::AudioSource>()) data.m_musicPlayer = source;
    PlayMusic(data.m_musicStart);
}

void DropDownAudioManager::PlayMusic(const Clip& musicClip)
{
    if (!data.m_musicPlayer) return;
    data.m_musicPlayer->Stop();
    data.m_musicPlayer->clip = musicClip;
    data.m_musicPlayer->loop = musicClip && musicClip == data.m_musicLevel;
    data.m_musicPlayer->Play();
}

void DropDownAudioManager::TriggerSFXType(std::string_view sfxName, const glm::vec3& clipPos)
{
    static constexpr std::array<std::string_view, 9> names{"Bounce", "Strike", "PowerupUnique", "PowerupTime", "PowerupScore",
                                                           "End",    "Break",  "Pickup",        "MenuClick"};
    const std::array<const Clip*, 9> clips{&data.m_ballBounce,    &data.m_ballStrike,   &data.m_powerupMeteor,
                                           &data.m_powerupTime,   &data.m_powerupScore, &data.m_ballEnd,
                                           &data.m_platformBreak, &data.m_pickup,       &data.m_menuClick};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == sfxName) {
            if (*clips[i]) PlaySFX(*clips[i], clipPos);
            return;
        }
}

void DropDownAudioManager::PlaySFX(const Clip& sfxClip, const glm::vec3& clipPos)
{
    if (!sfxClip) return;
    if (!data.m_sfxPlayer) {
        engine::GameObject* go = engine::GameObject::Create("SFX", GetTransform());
        data.m_sfxPlayer = go->AddComponent<engine::AudioSource>();
    }
    data.m_sfxPlayer->GetTransform()->SetPosition(clipPos);
    data.m_sfxPlayer->PlayOneShot(sfxClip);
}

void DropDownAudioManager::TriggerMusicType(std::string_view musicName)
{
    const Clip* clip = musicName == "Start"   ? &data.m_musicStart
                       : musicName == "Level" ? &data.m_musicLevel
                       : musicName == "End"   ? &data.m_musicEnd
                                              : nullptr;
    if (!clip) {
        WNXLogger::Log("No Music Played.", this);
        return;
    }
    if (*clip) PlayMusic(*clip);
}

void DropDownPowerUpManager::Cooldown(const engine::Ref<engine::Button>& button, int seconds)
{
    if (!button) return;
    button->SetInteractable(false);
    StartCoroutine(CooldownTimer(seconds, button));
}

// The button is taken by value because the coroutine outlives the caller's reference, and it is
// tested again after the wait.
engine::Routine DropDownPowerUpManager::CooldownTimer(int cooldownTimer, engine::Ref<engine::Button> powerupType)
{
    co_await engine::WaitForSeconds(float(cooldownTimer));
    if (powerupType) powerupType->SetInteractable(true);
}
