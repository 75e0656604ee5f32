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
    // The first aggregator to wake holds the instance; a later one does not replace it, and
    // OnDestroy clears it only for its holder.
    if (!instance) instance = this;
    Rebuild();
}

void PlayersAggregator::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void PlayersAggregator::Rebuild()
{
    run_.playersData.clear();
    run_.mainPlayer = nullptr;
    run_.mainPlayerId.reset();
    for (std::size_t i = 0; i < data.playerControllers.size(); ++i) {
        PlayerData record;
        record.playerName = "You";
        record.playerId = int(i);
        run_.playersData.push_back(record);
        if (PlayerController* controller = data.playerControllers[i].Get(); controller && controller->data.isPlayer) {
            run_.mainPlayer = controller;
            run_.mainPlayerId = int(i);
        }
    }
}

const PlayerData* PlayersAggregator::MainPlayerData() const
{
    if (!run_.mainPlayerId) return nullptr;
    for (const PlayerData& record : run_.playersData)
        if (record.playerId == *run_.mainPlayerId) return &record;
    return nullptr;
}

void PlayersAggregator::ActivateUsers()
{
    for (const auto& controller : data.playerControllers)
        if (controller) controller->GetGameObject()->SetActive(true);
}

PlayerData* PlayersAggregator::GetPlayerData(const PlayerController* player)
{
    for (std::size_t i = 0; i < data.playerControllers.size(); ++i)
        if (player && data.playerControllers[i].Get() == player) return GetPlayerData(int(i));
    return nullptr;
}

PlayerData* PlayersAggregator::GetPlayerData(int playerID)
{
    for (PlayerData& record : run_.playersData)
        if (record.playerId == playerID) return &record;
    return nullptr;
}

void PlayersAggregator::SortByScore()
{
    std::stable_sort(run_.playersData.begin(), run_.playersData.end(),
                     [](const PlayerData& a, const PlayerData& b) { return a.score > b.score; });
}

PlayerController* PlayersAggregator::Winner()
{
    SortByScore();
    if (run_.playersData.empty()) return nullptr;
    const int id = run_.playersData.front().playerId;
    return id >= 0 && std::size_t(id) < data.playerControllers.size() ? data.playerControllers[std::size_t(id)].Get()
                                                                      : nullptr;
}

PlayerController* PlayersAggregator::Looser()
{
    SortByScore();
    if (run_.playersData.empty()) return nullptr;
    const int id = run_.playersData.back().playerId;
    return id >= 0 && std::size_t(id) < data.playerControllers.size() ? data.playerControllers[std::size_t(id)].Get()
                                                                      : nullptr;
}

void PlayersAggregator::KickPlayer(PlayerController* player)
{
    for (std::size_t i = 0; i < data.playerControllers.size(); ++i) {
        if (!player || data.playerControllers[i].Get() != player) continue;
        const int id = int(i);
        auto it = std::find_if(run_.playersData.begin(), run_.playersData.end(),
                               [id](const PlayerData& d) { return d.playerId == id; });
        if (it != run_.playersData.end()) {
            run_.kickedPlayersData.push_back(*it);
            run_.playersData.erase(it);
        }
        data.playerControllers[i] = nullptr;
        if (run_.mainPlayer.Get() == player) {
            run_.mainPlayer = nullptr;
            run_.mainPlayerId.reset();
        }
        engine::Object::Destroy(player->GetGameObject());
        return;
    }
}

// ---- team zones

void TeamZoneController::Start()
{
    data.rend = GetComponent<engine::Renderer>();
    run_.freePoints = data.playersPoints;
    run_.playerLayer = ScenePhysicsSettings::NameToLayer(DunkMasterMinigameInstance::Name, "player");
}

void TeamZoneController::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    const GameController* game = GameController::instance.Get();
    if (game && !game->IsGameStarted()) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->Layer() != run_.playerLayer) return;
    PlayerController* player = go->GetComponentInParent<PlayerController>();
    if (!player) return;
    if (PlayersAggregator* players = PlayersAggregator::instance.Get())
        if (PlayerData* record = players->GetPlayerData(player)) ++record->score;
    if (game)
        if (DunkMasterMinigameInstance* run = game->MinigameInstance()) run->OnAddScore(1, nullptr);
}

glm::vec3 TeamZoneController::GetFreePoint()
{
    if (run_.freePoints.empty()) return GetTransform()->Position();
    const std::size_t i = std::size_t(engine::Random::Range(0, int(run_.freePoints.size())));
    const engine::Ref<engine::Transform> point = run_.freePoints[i];
    run_.freePoints.erase(run_.freePoints.begin() + std::ptrdiff_t(i));
    return point ? point->Position() : GetTransform()->Position();
}

// ---- tail parts

void TailPartController::Update()
{
    if (run_.removePunch.running) {
        GetTransform()->SetLocalScale(run_.restScale + run_.removePunch.Advance(engine::Time::DeltaTime()));
        if (!run_.removePunch.running) engine::Object::Destroy(GetGameObject());
        return;
    }
    if (!data.head) return;
    const glm::vec3 own = GetTransform()->Position();
    const glm::vec3 d = data.head->GetTransform()->Position() - glm::vec3(own.x, 0.f, own.z);
    run_.moveDirection = SafeNormalize(d);
    run_.moveDirection.y = 0.f;
    run_.curMoveSpeed = data.moveSpeed * std::clamp((glm::length(d) - data.offset) / data.offset, 0.f, 1.f);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        const glm::vec3 v = body->Velocity();
        body->SetVelocity({run_.moveDirection.x * run_.curMoveSpeed, v.y, run_.moveDirection.z * run_.curMoveSpeed});
    }
}

void TailPartController::OnRemoved(int id, bool isPlayHaptic)
{
    if (!run_.isValid) return;
    run_.isValid = false;
    StartCoroutine(RemoveAfter(data.removeScaleDelay * float(id), isPlayHaptic));
}

engine::Routine TailPartController::RemoveAfter(float delay, bool isPlayHaptic)
{
    co_await engine::WaitForSeconds(delay);
    run_.restScale = GetTransform()->LocalScale();
    run_.removePunch.Start({0.5f, 0.5f, 0.5f}, 0.5f, 7);
    if (isPlayHaptic) Haptics::Play(HapticType::MediumImpact);
}

// ---- motivation texts

void MotivationMessage::OnEnable()
{
    run_.startTime = std::chrono::system_clock::time_point::min();
    run_.isShown.assign(data.texts.size(), false);
}

void MotivationMessage::OnDisable() { StopAllCoroutines(); }

bool MotivationMessage::TryShowMessage()
{
    const PlayersAggregator* players = PlayersAggregator::instance.Get();
    const PlayerData* main = players ? players->MainPlayerData() : nullptr;
    if (!main) return false;
    if (run_.isShown.size() != data.texts.size()) run_.isShown.resize(data.texts.size(), false);
    for (std::size_t k = data.texts.size(); k-- > 0;) {
        if (data.texts[k].percentage >= main->score || run_.isShown[k]) continue;
        const auto now = std::chrono::system_clock::now();
        // The earliest date stands for "never shown"; a difference from it would overflow.
        const bool cooled = run_.startTime == std::chrono::system_clock::time_point::min() ||
                            std::chrono::duration<double>(now - run_.startTime).count() > double(data.cooldown);
        if (!cooled) return false;
        run_.startTime = now;
        if (data.text) {
            data.text->SetText(data.texts[k].text);
            data.text->GetGameObject()->SetActive(true);
            data.text->GetTransform()->SetLocalScale(glm::vec3(1.f));
            for (auto* animation : data.text->GetGameObject()->GetComponents<MBTweenAnimation>()) {
                animation->SetBeginStateImmediately();
                animation->SetEndState(0.f);
            }
        }
        run_.isShown[k] = true;
        StartCoroutine(CoStopAnimation());
        return true;
    }
    return false;
}

engine::Routine MotivationMessage::CoStopAnimation()
{
    co_await engine::WaitForSeconds(data.showTime);
    if (data.text) {
        data.text->GetTransform()->SetLocalScale(glm::vec3(0.f));
        data.text->GetGameObject()->SetActive(false);
    }
}

} // namespace DunkMaster
