#include "frame/MBTweenEffects.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <limits>

void MBTweenGradient::OnCreated()
{
    // A gradient set beforehand wins; otherwise it is looked up on target, or on this object when
    // target is empty.
    if (!gradient) {
        engine::GameObject* owner = target ? target.Get() : GetGameObject();
        gradient = owner->GetComponent<engine::UIGradient>();
    }
    MBTweenBase::OnCreated();
}

void MBTweenGradient::UpdateTweenWithFactor(float factor)
{
    auto* effect = gradient.Get();
    if (!effect) return;
    effect->SetColors(engine::Color32(engine::Color::Lerp(startColorTop, endColorTop, factor)),
                      engine::Color32(engine::Color::Lerp(startColorBottom, endColorBottom, factor)));
}

MBTweenShader::MBTweenShader(const MBTweenShader& other) = default;

engine::MaterialPropertyBlock& MBTweenShader::Block()
{
    if (!run_.block) run_.block = std::make_unique<engine::MaterialPropertyBlock>();
    // The name may be filled in after creation (whose first update already ran): resolved again
    // only when it changed.
    if (!run_.resolved || run_.resolvedName != propertyName) {
        run_.resolved = true;
        run_.resolvedName = propertyName;
        run_.propertyId = engine::Shader::PropertyToID(propertyName);
    }
    return *run_.block;
}

void MBTweenShaderColor::UpdateTweenWithFactor(float factor)
{
    auto& block = Block();
    const engine::Color c = engine::Color::Lerp(startColor, endColor, factor);
    for (auto& r : renderers) {
        auto* renderer = r.Get();
        if (!renderer) continue;
        // Loading this renderer's values first keeps its other properties through the write-back.
        renderer->GetPropertyBlock(block);
        block.SetColor(PropertyId(), c);
        renderer->SetPropertyBlock(block);
    }
}

void MBTweenShaderFloat::UpdateTweenWithFactor(float factor)
{
    auto& block = Block();
    // Clamped, so an overshooting easing stops at the ends: from 0 to 10, factor 1.2 gives 10.
    const float value = startParam + (endParam - startParam) * std::clamp(factor, 0.f, 1.f);
    for (auto& r : renderers) {
        auto* renderer = r.Get();
        if (!renderer) continue;
        renderer->GetPropertyBlock(block);
        block.SetFloat(PropertyId(), value);
        renderer->SetPropertyBlock(block);
    }
}
