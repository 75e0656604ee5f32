#pragma once
// Scenery and menu pieces of RollJump that animate on their own, sharing only the time scale:
// a drifting mover, a vertical bob, a pulsing scale, a ping-pong move between two marks and a
// fade of a UI group.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>

#include <tuple>

namespace RollJumpGame {

class LoopRandomHorizontalMovement : public engine::Component {
public:
    struct Data {
        glm::vec2 speedRange{0.05f, 0.15f};
        float travelDistance = 1.f;
        glm::vec3 startPositionRange{0.f, 0.8f, 0.4f};
        bool bothDirections = true;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("speedRange", &Data::speedRange),
                                   JsonMember("travelDistance", &Data::travelDistance),
                                   JsonMember("startPositionRange", &Data::startPositionRange),
                                   JsonMember("bothDirections", &Data::bothDirections));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void ResetMovement();
    // Seconds until the next reset.
    float CrossingLeft() const { return run_.resetIn; }
    // Signed: a negative speed travels left.
    float Speed() const { return run_.speed; }

private:
    struct Run {
        float speed = 0.f;
        glm::vec3 targetPosition{0.f};
        glm::vec3 startPositionCenter{0.f};
        float resetIn = 0.f;
    };
    engine::Fresh<Run> run_;
};

class RollJumpBobUpDown : public engine::Component {
public:
    struct Data {
        float range = 1.f;
        float frequency = 1.f;
        bool addRandomDelay = true;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("range", &Data::range), JsonMember("frequency", &Data::frequency),
                                   JsonMember("addRandomDelay", &Data::addRandomDelay));
        }
    };
    Data data;

    void Start() override;
    void Update() override;

private:
    struct Run {
        glm::vec3 startPosition{0.f};
        float delay = 0.f;
    };
    engine::Fresh<Run> run_;
};

class ScaleTween : public engine::Component {
public:
    struct Data {
        glm::vec3 fromValue{1.f}, toValue{1.f};
        float backDelay = 0.5f;
        float scaleTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("fromValue", &Data::fromValue), JsonMember("toValue", &Data::toValue),
                                   JsonMember("backDelay", &Data::backDelay),
                                   JsonMember("scaleTime", &Data::scaleTime));
        }
    };
    Data data;

    void Start() override;
    void Update() override;

private:
    struct Run {
        // Forward legs wait for nothing, the way back waits backDelay first.
        bool forward = true;
        float elapsed = 0.f;
    };
    engine::Fresh<Run> run_;
};

class UIMoveTween : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Transform> fromValue, toValue;
        float moveSpeed = 3.f;
        glm::vec2 horBounds{-100000.f, 100000.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("moveSpeed", &Data::moveSpeed),
                                   JsonMember("horBounds", &Data::horBounds));
        }
    };
    Data data;

    void Start() override;
    void Update() override;

private:
    struct Run {
        glm::vec3 fromPos{0.f}, toPos{0.f};
        bool towardTo = true;
    };
    engine::Fresh<Run> run_;
};

class CanvasGroupTween : public engine::Component {
public:
    struct Data {
        float fromValue = 0.f, toValue = 1.f;
        float fadeTime = 0.5f;
        bool loop = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("fromValue", &Data::fromValue), JsonMember("toValue", &Data::toValue),
                                   JsonMember("fadeTime", &Data::fadeTime), JsonMember("loop", &Data::loop));
        }
    };
    Data data;

    void Start() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<engine::CanvasGroup> group;
        float elapsed = 0.f;
        bool running = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace RollJumpGame
