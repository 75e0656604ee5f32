#include "ui/SplashScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "frame/BuildInfo.h"
#include "services/SoundManager.h"
#include "services/SoundsEnum.h"
#include "services/StringHelper.h"

namespace MinigameCommons {

engine::Task<bool> SplashScreen::Init(Audio::SoundManager* soundManager)
{
    _soundManager = soundManager;
    if (_sequence.IsRunning()) _sequence.Stop();
    _done.TrySetResult(false);
    _done = engine::TaskCompletionSource<bool>();
    if (engine::GameObject* logo = companyLogo.Get()) logo->SetActive(true);
    if (engine::GameObject* logo = gameLogo.Get()) logo->SetActive(true);
    _sequence = StartCoroutine(Sequence());
    if (engine::Text* label = versionText.Get()) label->SetText(std::string());
    return _done.Task();
}

engine::Routine SplashScreen::Sequence()
{
    if (_soundManager) _soundManager->PlaySound(SoundsEnum::logo_company, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    // Real time: the splash runs before anything may change the time scale, and must end even then.
    co_await engine::WaitForSecondsRealtime(_companyLogoDuration);
    if (_soundManager) _soundManager->PlaySound(SoundsEnum::logo_game, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (engine::GameObject* logo = companyLogo.Get()) logo->SetActive(false);
    co_await engine::WaitForSecondsRealtime(_gameLogoDuration);
    _done.TrySetResult(true);
}

void SplashScreen::SetVersionText()
{
    if (engine::Text* label = versionText.Get())
        label->SetText(StringHelper::SafeFormat("Version: {0} Server:{1}", {BuildInfo::BuildVersion(), GetServerType()}));
}

void SplashScreen::Dispose()
{
    if (_sequence.IsRunning()) _sequence.Stop();
    _sequence = engine::RoutineHandle{};
    _done.TrySetResult(false);
}

} // namespace MinigameCommons
