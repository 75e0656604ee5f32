#include "minigames/dunkmaster/DunkMasterExtras.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/dunkmaster/PlayerController.h"

#include <algorithm>

namespace DunkMaster {

// ---- players

void PlayersAggregator::Awake()
{
    if (!instance) instance = this;
    Rebuild();
}

void PlayersAggregator::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void PlayersAggregator::Rebuild()
{
    playersData.clear();
    _mainPlayer = nullptr;
    _mainPlayerId.reset();
    for (std::size_t i = 0; i < playerControllers.size(); ++i) {
        PlayerData data;
        data.playerName = "You";
        data.playerId = int(i);
        playersData.push_back(data);
        if (PlayerController* controller = playerControllers[i].Get(); controller && controller->data.isPlayer) {
            _mainPlayer = controller;
            _mainPlayerId = int(i);
        }
    }
}

const PlayerData* PlayersAggregator::MainPlayerData() const
{
    if (!_mainPlayerId) return nullptr;
    for (const PlayerData& data : playersData)
        if (data.playerId == *_mainPlayerId) return &data;
    return nullptr;
}

void PlayersAggregator::ActivateUsers()
{
    for (const auto& controller : playerControllers)
        if (controller) controller->GetGameObject()->SetActive(true);
}

PlayerData* PlayersAggregator::GetPlayerData(const PlayerController* player)
{
    for (std::size_t i = 0; i < playerControllers.size(); ++i)
        if (player && playerControllers[i].Get() == player) return GetPlayerData(int(i));
    return nullptr;
}

PlayerData* PlayersAggregator::GetPlayerData(int playerID)
{
    for (PlayerData& data : playersData)
        if (data.playerId == playerID) return &data;
    return nullptr;
}

void PlayersAggregator::SortByScore()
{
    std::stable_sort(playersData.begin(), playersData.end(),
                     [](const PlayerData& a, const PlayerData& b) { return a.score > b.score; });
}

PlayerController* PlayersAggregator::Winner()
{
    SortByScore();
    if (playersData.empty()) return nullptr;
    const int id = playersData.front().playerId;
    return id >= 0 && std::size_t(id) < playerControllers.size() ? playerControllers[std::size_t(id)].Get() : nullptr;
}

PlayerController* PlayersAggregator::Looser()
{
    SortByScore();
    if (playersData.empty()) return nullptr;
    const int id = playersData.back().playerId;
    return id >= 0 && std::size_t(id) < playerControllers.size() ? playerControllers[std::size_t(id)].Get() : nullptr;
}

void PlayersAggregator::KickPlayer(PlayerController* player)
{
    for (std::size_t i = 0; i < playerControllers.size(); ++i) {
        if (!player || playerControllers[i].Get() != player) continue;
        const int id = int(i);
        auto it = std::find_if(playersData.begin(), playersData.end(), [id](const PlayerData& d) { return d.playerId == id; });
        if (it != playersData.end()) {
            kickedPlayersData.push_back(*it);
            playersData.erase(it);
        }
        playerControllers[i] = nullptr;
        if (_mainPlayer.Get() == player) {
            _mainPlayer = nullptr;
            _mainPlayerId.reset();
        }
        engine::Object::Destroy(player->GetGameObject());
        return;
    }
}

// ---- team zones

void TeamZoneController::Start()
{
    rend = GetComponent<engine::Renderer>();
    freePoints = playersPoints;
    _playerLayer = ScenePhysicsSettings::NameToLayer(DunkMasterMinigameInstance::Name, "player");
}

void TeamZoneController::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    const GameController* game = GameController::instance.Get();
    if (game && !game->IsGameStarted()) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->Layer() != _playerLayer) return;
    PlayerController* player = go->GetComponentInParent<PlayerController>();
    if (!player) return;
    if (PlayersAggregator* players = PlayersAggregator::instance.Get())
        if (PlayerData* data = players->GetPlayerData(player)) ++data->score;
    if (game)
        if (DunkMasterMinigameInstance* run = game->MinigameInstance()) run->OnAddScore(1, nullptr);
}

glm::vec3 TeamZoneController::GetFreePoint()
{
    if (freePoints.empty()) return GetTransform()->Position();
    const std::size_t i = std::size_t(engine::Random::Range(0, int(freePoints.size())));
    const engine::Ref<engine::Transform> point = freePoints[i];
    freePoints.erase(freePoints.begin() + std::ptrdiff_t(i));
    return point ? point->Position() : GetTransform()->Position();
}

// ---- tail parts

void TailPartController::Update()
{
    if (_removePunch.running) {
        GetTransform()->SetLocalScale(_restScale + _removePunch.Advance(engine::Time::DeltaTime()));
        if (!_removePunch.running) engine::Object::Destroy(GetGameObject());
        return;
    }
    if (!head) return;
    const glm::vec3 own = GetTransform()->Position();
    const glm::vec3 d = head->GetTransform()->Position() - glm::vec3(own.x, 0.f, own.z);
    moveDirection = SafeNormalize(d);
    moveDirection.y = 0.f;
    curMoveSpeed = moveSpeed * std::clamp((glm::length(d) - offset) / offset, 0.f, 1.f);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        const glm::vec3 v = body->Velocity();
        body->SetVelocity({moveDirection.x * curMoveSpeed, v.y, moveDirection.z * curMoveSpeed});
    }
}

void TailPartController::OnRemoved(int id, bool isPlayHaptic)
{
    if (!isValid) return;
    isValid = false;
    StartCoroutine(RemoveAfter(removeScaleDelay * float(id), isPlayHaptic));
}

engine::Routine TailPartController::RemoveAfter(float delay, bool isPlayHaptic)
{
    co_await engine::WaitForSeconds(delay);
    _restScale = GetTransform()->LocalScale();
    _removePunch.Start({0.5f, 0.5f, 0.5f}, 0.5f, 7);
    if (isPlayHaptic) Haptics::Play(HapticType::MediumImpact);
}

// ---- motivation texts

void MotivationMessage::OnEnable()
{
    startTime = std::chrono::system_clock::time_point::min();
    isShown.assign(texts.size(), false);
}

void MotivationMessage::OnDisable() { StopAllCoroutines(); }

bool MotivationMessage::TryShowMessage()
{
    const PlayersAggregator* players = PlayersAggregator::instance.Get();
    const PlayerData* main = players ? players->MainPlayerData() : nullptr;
    if (!main) return false;
    if (isShown.size() != texts.size()) isShown.resize(texts.size(), false);
    for (std::size_t k = texts.size(); k-- > 0;) {
        if (texts[k].percentage >= main->score || isShown[k]) continue;
        const auto now = std::chrono::system_clock::now();
        // The earliest date stands for "never shown"; a difference from it would overflow.
        const bool cooled = startTime == std::chrono::system_clock::time_point::min() ||
                            std::chrono::duration<double>(now - startTime).count() > double(cooldown);
        if (!cooled) return false;
        startTime = now;
        if (text) {
            text->SetText(texts[k].text);
            text->GetGameObject()->SetActive(true);
            text->GetTransform()->SetLocalScale(glm::vec3(1.f));
            for (auto* animation : text->GetGameObject()->GetComponents<MBTweenAnimation>()) {
                animation->SetBeginStateImmediately();
                animation->SetEndState(0.f);
            }
        }
        isShown[k] = true;
        StartCoroutine(CoStopAnimation());
        return true;
    }
    return false;
}

engine::Routine MotivationMessage::CoStopAnimation()
{
    co_await engine::WaitForSeconds(showTime);
    if (text) {
        text->GetTransform()->SetLocalScale(glm::vec3(0.f));
        text->GetGameObject()->SetActive(false);
    }
}

} // namespace DunkMaster
