#pragma once
// Tweens of shader properties (through one reused property block) and of a two-colour vertical
// gradient on a UI element.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/VertexHelper.h"
#include "frame/MBTweenBase.h"

#include <memory>
#include <string>
#include <vector>

class MBTweenGradient : public MBTweenBase {
public:
    engine::Color startColorTop = engine::Color::White();
    engine::Color endColorTop = engine::Color::White();
    engine::Color startColorBottom = engine::Color::White();
    engine::Color endColorBottom = engine::Color::White();
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::UIGradient> gradient;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
};

class MBTweenShader : public MBTweenBase {
public:
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::string propertyName;

    MBTweenShader() = default;
    MBTweenShader(const MBTweenShader& other);

protected:
    // The one block of this component, made on first use and reused for every renderer; the
    // property id is kept with it, so that frames look nothing up by name.
    engine::MaterialPropertyBlock& Block();
    int PropertyId() const { return run_.propertyId; }

private:
    struct Run {
        std::unique_ptr<engine::MaterialPropertyBlock> block;
        int propertyId = 0;
        std::string resolvedName;
        bool resolved = false;
    };
    engine::Fresh<Run> run_;
};

class MBTweenShaderColor : public MBTweenShader {
public:
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::White();
    void UpdateTweenWithFactor(float factor) override;
};

class MBTweenShaderFloat : public MBTweenShader {
public:
    float startParam = 0.f;
    float endParam = 1.f;
    void UpdateTweenWithFactor(float factor) override;
};
