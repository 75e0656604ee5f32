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
    run_.soundManager = soundManager;
    if (run_.sequence.IsRunning()) run_.sequence.Stop();
    run_.done.TrySetResult(false);
    run_.done = engine::TaskCompletionSource<bool>();
    if (engine::GameObject* logo = data.companyLogo.Get()) logo->SetActive(true);
    if (engine::GameObject* logo = data.gameLogo.Get()) logo->SetActive(true);
    run_.sequence = StartCoroutine(Sequence());
    if (engine::Text* label = data.versionText.Get()) label->SetText(std::string());
    return run_.done.Task();
}

engine::Routine SplashScreen::Sequence()
{
    if (run_.soundManager)
        run_.soundManager->PlaySound(SoundsEnum::logo_company, Audio::PlayModes::Single,
                                     Audio::SoundOutputMixers::Effects);
    // Real time: the splash runs before anything may change the time scale, and must end even then.
    co_await engine::WaitForSecondsRealtime(data._companyLogoDuration);
    if (run_.soundManager)
        run_.soundManager->PlaySound(SoundsEnum::logo_game, Audio::PlayModes::Single,
                                     Audio::SoundOutputMixers::Effects);
    if (engine::GameObject* logo = data.companyLogo.Get()) logo->SetActive(false);
    co_await engine::WaitForSecondsRealtime(data._gameLogoDuration);
    run_.done.TrySetResult(true);
}

void SplashScreen::SetVersionText()
{
    if (engine::Text* label = data.versionText.Get())
        label->SetText(StringHelper::SafeFormat("Version: {0} Server:{1}", {BuildInfo::BuildVersion(), GetServerType()}));
}

void SplashScreen::Dispose()
{
    if (run_.sequence.IsRunning()) run_.sequence.Stop();
    run_.sequence = engine::RoutineHandle{};
    run_.done.TrySetResult(false);
}

} // namespace MinigameCommons
