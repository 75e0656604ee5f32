#pragma once
// The object template "Prefabs/UI/MessageBoxManager": the manager on an overlay canvas that
// sorts above every scene, its input blocker, camera and five boxes, each fading in and out.
//
// Names a test or a script can press, below the root "MessageBoxManager":
//   SimplePopup/Window/{Text, OkButton}
//   TwoButtonsPopup/Window/{Text, OkButton, CancelButton}
//   RewardPopup/Window/{Text, BottomText, OkButton, CancelButton}
//   SocialGiftPopup/Window/{Text, BottomText, GiftBox, OkButton, CancelButton}
//   LoadingPopup/Window/{Text, Spinner}
//   InputBlocker, MessageBoxCamera

#include <string_view>

namespace engine {
class GameObject;
}

class MessageBoxManager;

class MessageBoxPrefab {
public:
    static constexpr std::string_view PrefabPath = "Prefabs/UI/MessageBoxManager";
    // Above the scenes' own canvases.
    static constexpr int SortingOrder = 30000;
    // Seconds a box takes to fade in or out (real time: boxes open while the game is paused).
    static constexpr float FadeDuration = 0.25f;

    // Registers the template under PrefabPath (a second call changes nothing).
    static void Register();
    // A copy of the template (registered first when needed); null when it cannot be made.
    static MessageBoxManager* Instantiate();

    // Fills `root` with the manager and its boxes.
    static void Build(engine::GameObject& root);
};
