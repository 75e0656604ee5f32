#pragma once

// The least form of the loading screens the scene loader drives: it shows one before a scene
// change and hides it after. Concrete views animate; they clear IsShowing / IsHiding when their
// animations end.

#include "engine/core/Component.h"

namespace MinigameCommons {

class GameFlowController;

// Which of the loading screens a scene change shows.
enum class LoadingViewTypes { Default = 0, ResourceSpend = 1 };

struct LoadingViewData {
    LoadingViewTypes ViewType = LoadingViewTypes::Default;
    bool IsInstantShow = false;
};

// Music control the loading screens and the loader need: the lobby music is the one they touch.
class ILobbyMusic {
public:
    virtual ~ILobbyMusic() = default;
    virtual void StopLobbyMusic() = 0;
    virtual void PlayLobbyMusic() = 0;
};

class LoadingView : public engine::Component {
public:
    LoadingViewTypes ViewType = LoadingViewTypes::Default;
    bool IsShowing = false;
    bool IsHiding = false;

    virtual void Init(ILobbyMusic* soundManager, GameFlowController* gameFlowController)
    {
        _soundManager = soundManager;
        _gameFlowController = gameFlowController;
    }
    virtual void SetVisibleImmediate(bool visible) { _visible = visible; }
    virtual void Show(const LoadingViewData& data)
    {
        _data = data;
        IsShowing = true;
        _visible = true;
        if (data.IsInstantShow) IsShowing = false;
    }
    virtual void Hide() { IsHiding = true; }
    virtual void Dispose() {}

    bool IsVisible() const { return _visible; }
    const LoadingViewData& Data() const { return _data; }

protected:
    ILobbyMusic* _soundManager = nullptr;
    GameFlowController* _gameFlowController = nullptr;
    LoadingViewData _data;
    bool _visible = false;
};

} // namespace MinigameCommons
