#pragma once
// Two scene helpers the run never calls: an audio manager that plays clips straight on audio
// sources (music on the camera, effects at points in the world), and three power-up buttons that
// rest for a cooldown after each use.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>
#include <tuple>

namespace engine {
class AudioClip;
class AudioSource;
class Button;
} // namespace engine

class DropDownAudioManager : public engine::Component {
public:
    enum class m_sfxType { Bounce = 0, Strike, PowerupUnique, PowerupTime, PowerupScore, End, Break, Pickup, MenuClick };
    enum class m_musicType { Start = 0, Level, End };
    using Clip = std::shared_ptr<const engine::AudioClip>;

    struct Data {
        Clip m_ballBounce, m_ballStrike, m_ballEnd, m_pickup, m_platformBreak, m_powerupMeteor, m_powerupScore,
            m_powerupTime;
        Clip m_musicLevel, m_musicStart, m_musicEnd;
        Clip m_menuClick;
        engine::Ref<engine::GameObject> m_cameraObject;
        engine::Ref<engine::AudioSource> m_musicPlayer;
        // Where effects play: moved to each effect's point (the scene's, or made on the first effect).
        engine::Ref<engine::AudioSource> m_sfxPlayer;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Start() override;

    void PlayMusic(const Clip& musicClip);
    // sfxName: the name of an m_sfxType value ("Bounce", "Strike", ...); another name plays nothing.
    void TriggerSFXType(std::string_view sfxName, const glm::vec3& clipPos);
    void PlaySFX(const Clip& sfxClip, const glm::vec3& clipPos);
    // musicName: "Start", "Level" or "End"; another name logs "No Music Played.".
    void TriggerMusicType(std::string_view musicName);
};

class DropDownPowerUpManager : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Button> m_powerupUnique, m_powerupTime, m_powerupScore;
        int m_powerupUniqueCooldown = 6, m_powerupTimeCooldown = 6, m_powerupScoreCooldown = 6;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("powerupUniqueCooldown", &Data::m_powerupUniqueCooldown),
                                   JsonMember("powerupTimeCooldown", &Data::m_powerupTimeCooldown),
                                   JsonMember("powerupScoreCooldown", &Data::m_powerupScoreCooldown));
        }
    };
    Data data;

    void CooldownUnique() { Cooldown(data.m_powerupUnique, data.m_powerupUniqueCooldown); }
    void CooldownTime() { Cooldown(data.m_powerupTime, data.m_powerupTimeCooldown); }
    void CooldownScore() { Cooldown(data.m_powerupScore, data.m_powerupScoreCooldown); }
    engine::Routine CooldownTimer(int cooldownTimer, engine::Ref<engine::Button> powerupType);

private:
    void Cooldown(const engine::Ref<engine::Button>& button, int seconds);
};
