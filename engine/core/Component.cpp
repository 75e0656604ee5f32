/*
 * Forwards transform and name calls to the owning GameObject, and passes enabled changes to the
 * lifecycle refresh.
 */
#include "engine/core/Component.h"

#include "engine/core/CoreInternal.h"

namespace engine {

Transform* Component::GetTransform() const
{
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const
{
    return _gameObject->Name();
}

void Component::SetName(std::string name)
{
    _gameObject->SetName(std::move(name));
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    // Stored first: the refresh compares it with _enabledState to pick OnEnable or OnDisable.
    _enabled = enabled;
    detail::CoreAccess::RefreshComponent(this);
}

} // namespace engine
