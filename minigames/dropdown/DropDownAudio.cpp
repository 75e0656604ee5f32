/*
 * Music goes through one audio source whose clip is swapped, while effects share a second source
 * that is moved to each effect's point. The string triggers turn a name into one of the clip
 * members and pass it to the play methods. The power-up half disables a button and lets a
 * coroutine enable it again.
 */
#include "minigames/dropdown/DropDownAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "frame/WNXLogger.h"

#include <array>

void DropDownAudioManager::Start()
{
    if (m_cameraObject)
        if (auto* source = m_cameraObject->GetComponent<engine::AudioSource>()) m_musicPlayer = source;
    PlayMusic(m_musicStart);
}

void DropDownAudioManager::PlayMusic(const Clip& musicClip)
{
    if (!m_musicPlayer) return;
    m_musicPlayer->Stop();
    m_musicPlayer->clip = musicClip;
    // Clips are compared by pointer, so only the level track loops. The null test comes first
    // because an empty clip would equal an unset level clip.
    m_musicPlayer->loop = musicClip && musicClip == m_musicLevel;
    m_musicPlayer->Play();
}

void DropDownAudioManager::TriggerSFXType(std::string_view sfxName, const glm::vec3& clipPos)
{
    static constexpr std::array<std::string_view, 9> names{"Bounce", "Strike", "PowerupUnique", "PowerupTime", "PowerupScore",
                                                           "End",    "Break",  "Pickup",        "MenuClick"};
    // Entries pair with the names by index, so both arrays must keep the same order:
    // "PowerupUnique" at index 2 selects m_powerupMeteor.
    const std::array<const Clip*, 9> clips{&m_ballBounce, &m_ballStrike,    &m_powerupMeteor, &m_powerupTime, &m_powerupScore,
                                           &m_ballEnd,    &m_platformBreak, &m_pickup,        &m_menuClick};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == sfxName) {
            if (*clips[i]) PlaySFX(*clips[i], clipPos);
            return;
        }
}

void DropDownAudioManager::PlaySFX(const Clip& sfxClip, const glm::vec3& clipPos)
{
    if (!sfxClip) return;
    if (!m_sfxPlayer) {
        engine::GameObject* go = engine::GameObject::Create("SFX", GetTransform());
        m_sfxPlayer = go->AddComponent<engine::AudioSource>();
    }
    m_sfxPlayer->GetTransform()->SetPosition(clipPos);
    m_sfxPlayer->PlayOneShot(sfxClip);
}

void DropDownAudioManager::TriggerMusicType(std::string_view musicName)
{
    const Clip* clip = musicName == "Start" ? &m_musicStart
                       : musicName == "Level" ? &m_musicLevel
                       : musicName == "End"   ? &m_musicEnd
                                              : nullptr;
    if (!clip) {
        WNXLogger::Log("No Music Played.", this);
        return;
    }
    // A known name with no clip assigned leaves the current music playing.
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
