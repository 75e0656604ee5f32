#pragma once

// The company and game logos shown while the game starts, each with its sound.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "server/model/JsonValue.h"

#include <string>

namespace Audio {
class SoundManager;
}

namespace engine {
class Text;
}

namespace MinigameCommons {

class SplashScreen : public engine::Component {
public:
    struct Data {
        float _companyLogoDuration = 1.f;
        float _gameLogoDuration = 1.f;
        engine::Ref<engine::GameObject> companyLogo;
        engine::Ref<engine::GameObject> gameLogo;
        engine::Ref<engine::Text> versionText;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("companyLogoDuration", &Data::_companyLogoDuration),
                                   JsonMember("gameLogoDuration", &Data::_gameLogoDuration));
        }
    };
    Data data;

    SplashScreen() = default;
    SplashScreen(const SplashScreen& other) = default;

    // Company sound, then after the company logo's time the game sound with the company logo
    // hidden, then after the game logo's time true. Disposing first completes it with false, so
    // that nobody waits on a splash that is gone.
    virtual engine::Task<bool> Init(Audio::SoundManager* soundManager);
    // "Version: {0} Server:{1}" with the build's version and the server type.
    virtual void SetVersionText();
    static std::string GetServerType() { return "prod"; }
    virtual void Dispose();

protected:
    void OnDestroy() override { Dispose(); }

private:
    engine::Routine Sequence();

    struct Run {
        Audio::SoundManager* soundManager = nullptr;
        engine::TaskCompletionSource<bool> done;
        engine::RoutineHandle sequence;
    };
    engine::Fresh<Run> run_;
};

} // namespace MinigameCommons
