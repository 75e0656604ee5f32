#include "frame/DependancyContainer.h"

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "frame/FixMe.h"

#include <algorithm>

namespace MinigameCommons {

// First item of every lifetime: disposes its component once, however many lifetimes hold it
// (adopting a tree twice gives its components two lifetimes), and never once the component's
// object has been destroyed behind the container's back.
class DisposeOnce final : public rx::IDisposable {
public:
    explicit DisposeOnce(IDependency* dependency)
        : _dependency(dependency), _object(dynamic_cast<engine::Object*>(dependency)),
          _isObject(_object.Get() != nullptr)
    {
    }
    void Dispose() override
    {
        if (_done) return;
        // Set before the call, so a Dispose that comes back here through another lifetime returns
        // at once.
        _done = true;
        if (_isObject && !_object) return;
        _dependency->Dispose();
    }

private:
    IDependency* _dependency;
    engine::Ref<engine::Object> _object;
    // Tells a dependency that never was an engine object, whose reference is null from the start,
    // from one whose object has since been destroyed.
    bool _isObject;
    bool _done = false;
};

namespace {

template <class T>
T* As(engine::Component* c)
{
    return c ? dynamic_cast<T*>(c) : nullptr;
}

} // namespace

DependancyContainer::DependancyContainer(const DependancyContainer& other) = default;

bool DependancyContainer::Bind(const ServiceRef& service)
{
    if (!service) return false;
    if (run_.singleTypeServices.contains(service.type)) return false;
    run_.singleTypeServices.emplace(service.type, service);
    RegisterTicks(service.ticks);
    return true;
}

void* DependancyContainer::GetService(std::type_index t)
{
    if (auto it = run_.singleTypeServices.find(t); it != run_.singleTypeServices.end()) return it->second.Live();
    if (DependancyContainer* p = data.parent.Get()) return p->GetService(t);
    return nullptr;
}

void DependancyContainer::Load()
{
    run_.started = false;
    run_.loaded = true;
    if (!IsBound(typeid(DependancyContainer))) Bind(this);

    for (auto& entry : data.PreBuildProviders) {
        auto* provider = As<ITypeProvider>(entry.Get());
        if (!provider) continue;
        for (const ServiceRef& type : provider->GetTypes())
            if (type) Bind(type);
    }

    std::vector<IDependency*> dependencies;
    dependencies.reserve(data.PreBuildDependancies.size());
    for (auto& entry : data.PreBuildDependancies) dependencies.push_back(As<IDependency>(entry.Get()));

    for (auto& entry : data.PreBuildStartables) {
        engine::Component* component = entry.Get();
        if (auto* startable = As<IDependencyStartable>(component)) AddStartable(component, startable, false);
    }

    for (IDependency* d : dependencies)
        if (d) InitializeObject(d);

    for (auto& child : data.children)
        if (DependancyContainer* c = child.Get()) c->Load();
}

void DependancyContainer::DependancyStart()
{
    // A startable may adopt more objects while it starts; those are appended and started too.
    for (std::size_t i = 0; i < run_.startables.size(); ++i) {
        Startable s = run_.startables[i];
        // A startable whose object left through Destroy stays listed but cannot be called.
        if (s.component) s.startable->DependancyStart();
    }
    run_.started = true;
    for (auto& child : data.children)
        if (DependancyContainer* c = child.Get()) c->DependancyStart();
}

void DependancyContainer::InitializeObject(IDependency* d)
{
    if (!d) return;
    auto existing = FindInitiated(d);
    // Taken now: a component that adopts objects while it initialises grows the list, which
    // leaves `existing` dangling.
    const bool wasInitiated = existing != run_.initiatedList.end();
    auto disposer = wasInitiated ? existing->disposer : std::make_shared<DisposeOnce>(d);

    auto lifetime = std::make_shared<rx::CompositeDisposable>();
    lifetime->Add(rx::Disposable::Share(disposer));
    run_.disposable.Add(rx::Disposable::Share(lifetime));

    run_.initialising.push_back(lifetime);
    d->DependencyInitialize(this, lifetime.get());
    run_.initialising.pop_back();

    if (wasInitiated || FindInitiated(d) != run_.initiatedList.end()) {
        FixMe::Log("DependancyContainer: component initialised twice");
        return;
    }
    auto* object = dynamic_cast<engine::Object*>(d);
    Initiated entry{d, engine::Ref<engine::Object>(object), object != nullptr, TickTargets::Of(d),
                    std::move(lifetime), std::move(disposer)};
    RegisterTicks(entry.ticks);
    run_.initiatedList.push_back(std::move(entry));
}

void DependancyContainer::Appropriate(engine::GameObject* root)
{
    if (!root) return;
    std::vector<engine::Component*> components;
    root->GetComponentsInChildren(components, true);

    for (engine::Component* c : components)
        if (auto* provider = As<ITypeProvider>(c))
            for (const ServiceRef& type : provider->GetTypes())
                if (type) Bind(type);

    for (engine::Component* c : components)
        if (auto* d = As<IDependency>(c)) InitializeObject(d);

    for (engine::Component* c : components)
        if (auto* startable = As<IDependencyStartable>(c)) AddStartable(c, startable, run_.started);
}

void DependancyContainer::AddStartable(engine::Component* component, IDependencyStartable* startable, bool startNow)
{
    TickTargets ticks = TickTargets::Of(startable);
    RegisterTicks(ticks);
    if (startNow)
        startable->DependancyStart();
    else
        run_.startables.push_back({engine::Ref<engine::Component>(component), startable, ticks});
}

// Shared last step of the Instantiate overloads; a null copy passes through untouched.
engine::GameObject* DependancyContainer::Adopt(engine::GameObject* copy)
{
    if (copy) Appropriate(copy);
    return copy;
}

engine::GameObject* DependancyContainer::Instantiate(const engine::GameObject* original)
{
    return Adopt(engine::Object::Instantiate(original));
}

engine::GameObject* DependancyContainer::Instantiate(const engine::GameObject* original, std::string instanceName)
{
    engine::GameObject* copy = engine::Object::Instantiate(original);
    // Named before adoption, so components already see the final name while they initialise.
    if (copy) copy->SetName(std::move(instanceName));
    return Adopt(copy);
}

engine::GameObject* DependancyContainer::Instantiate(const engine::GameObject* original,
                                                     engine::Transform* parentTransform, const glm::vec3& position,
                                                     const glm::quat& rotation)
{
    engine::GameObject* copy = engine::Object::Instantiate(original);
    if (!copy) return nullptr;
    // The parent comes first because the position and rotation are local to it; without a parent
    // they count from the world. Both are set before Adopt, so components initialise in their
    // final place.
    if (parentTransform) copy->GetTransform()->SetParent(parentTransform, true);
    copy->GetTransform()->SetLocalPosition(position);
    copy->GetTransform()->SetLocalRotation(rotation);
    return Adopt(copy);
}

engine::GameObject* DependancyContainer::Instantiate(const engine::GameObject* original,
                                                     engine::Transform* parentTransform, bool worldPositionStays)
{
    return Adopt(engine::Object::Instantiate(original, parentTransform, worldPositionStays));
}

engine::GameObject* DependancyContainer::Instatiate(std::string_view resourcePath)
{
    const engine::GameObject* original = engine::Resources::Load<engine::GameObject>(resourcePath);
    return original ? Instantiate(original) : nullptr;
}

void DependancyContainer::Destroy(engine::GameObject* root)
{
    if (!root) return;
    // Comes before the engine's Destroy, because the components are found through the object and
    // their Dispose still needs them.
    DisposeObject(root);
    engine::Object::Destroy(root);
}

void DependancyContainer::DisposeObject(engine::GameObject* root)
{
    if (!root) return;
    std::vector<engine::Component*> components;
    root->GetComponentsInChildren(components, true);

    for (engine::Component* c : components)
        if (auto* d = As<IDependency>(c)) DisposeDependancy(d);

    for (engine::Component* c : components) {
        auto* provider = As<ITypeProvider>(c);
        if (!provider) continue;
        const void* identity = ServiceRef::IdentityOf(c);
        for (const ServiceRef& type : provider->GetTypes()) {
            if (!type) continue;
            auto it = run_.singleTypeServices.find(type.type);
            // Only this object's own binding leaves: another object may have been bound first
            // under the same type, and it stays in the scene.
            if (it == run_.singleTypeServices.end() || it->second.identity != identity) continue;
            DeregisterTicks(it->second.ticks);
            run_.singleTypeServices.erase(it);
        }
    }
}

void DependancyContainer::DisposeDependancy(IDependency* d)
{
    auto it = FindInitiated(d);
    if (it == run_.initiatedList.end()) {
        FixMe::Log("DependancyContainer: disposing a component it never initialised");
        return;
    }
    Initiated entry = std::move(*it);
    run_.initiatedList.erase(it);
    d->StopAllRoutines();
    // A destroyed component must not be ticked again.
    DeregisterTicks(entry.ticks);
    run_.disposable.Remove(rx::Disposable::Share(entry.lifetime));
    entry.lifetime->Dispose();
}

void DependancyContainer::Dispose()
{
    run_.disposable.Dispose();

    for (Initiated& entry : run_.initiatedList)
        if (entry.Alive()) entry.dependency->StopAllRoutines();
    for (Initiated& entry : run_.initiatedList) DeregisterTicks(entry.ticks);
    run_.initiatedList.clear();

    for (Startable& s : run_.startables) DeregisterTicks(s.ticks);
    run_.startables.clear();

    for (auto& [type, service] : run_.singleTypeServices) DeregisterTicks(service.ticks);
    run_.singleTypeServices.clear();

    for (auto& child : data.children)
        if (DependancyContainer* c = child.Get()) c->Dispose();
}

std::weak_ptr<rx::CompositeDisposable> DependancyContainer::LifetimeOf(const rx::CompositeDisposable* lifetime) const
{
    if (!lifetime) return {};
    // Almost always the innermost initialisation's.
    for (auto it = run_.initialising.rbegin(); it != run_.initialising.rend(); ++it)
        if (it->get() == lifetime) return *it;
    for (const Initiated& entry : run_.initiatedList)
        if (entry.lifetime.get() == lifetime) return entry.lifetime;
    return {};
}

TickableManager* DependancyContainer::GetTickableManager()
{
    if (DependancyContainer* p = data.parent.Get()) return p->GetTickableManager();
    if (!run_.tickableManager) {
        run_.tickableManager = GetGameObject()->GetComponent<TickableManager>();
        if (!run_.tickableManager) run_.tickableManager = GetGameObject()->AddComponent<TickableManager>();
    }
    return run_.tickableManager.Get();
}

void DependancyContainer::RegisterTicks(const TickTargets& targets)
{
    // Nothing in the game ticks through the container today; keep the registry unborn until then.
    if (!targets.Any()) return;
    GetTickableManager()->RegisterObject(targets);
}

void DependancyContainer::DeregisterTicks(const TickTargets& targets)
{
    if (!targets.Any()) return;
    if (TickableManager* manager = GetTickableManager()) manager->DeregisterObject(targets);
}

std::vector<DependancyContainer::Initiated>::iterator DependancyContainer::FindInitiated(const IDependency* d)
{
    return std::find_if(run_.initiatedList.begin(), run_.initiatedList.end(),
                        [d](const Initiated& e) { return e.dependency == d; });
}

std::vector<DependancyContainer::Initiated>::const_iterator
DependancyContainer::FindInitiated(const IDependency* d) const
{
    return std::find_if(run_.initiatedList.begin(), run_.initiatedList.end(),
                        [d](const Initiated& e) { return e.dependency == d; });
}

// The walk goes from the object up to its root, so the names are joined in reverse: Button under
// Panel under Root gives "/Root/Panel/Button". Null gives an empty string.
std::string DependancyContainer::GetFullTransformName(const engine::Transform* transform)
{
    if (!transform) return {};
    std::vector<const engine::Transform*> chain;
    for (const engine::Transform* t = transform; t; t = t->Parent()) chain.push_back(t);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '/';
        path += (*it)->GetGameObject()->Name();
    }
    return path;
}

bool DependancyContainer::IsIgnoreRebuildDependanciesAttribute(std::span<const Attribute* const> attributes)
{
    return std::any_of(attributes.begin(), attributes.end(), [](const Attribute* a) {
        return a && dynamic_cast<const IgnoreRebuildDependanciesAttribute*>(a) != nullptr;
    });
}

void DependancyContainer::RebuildDependancies(std::span<engine::GameObject* const> roots)
{
    data.PreBuildProviders.clear();
    data.PreBuildDependancies.clear();
    data.PreBuildStartables.clear();

    std::vector<const engine::GameObject*> nested;
    for (auto& child : data.children)
        if (DependancyContainer* c = child.Get()) nested.push_back(c->GetGameObject());

    auto visit = [&](auto&& self, engine::GameObject* go) -> void {
        if (std::find(nested.begin(), nested.end(), go) != nested.end()) return;
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            engine::Component* c = go->GetComponentAt(i);
            if (dynamic_cast<DependancyContainer*>(c)) continue;
            if (dynamic_cast<const IgnoreRebuildDependanciesAttribute*>(c)) continue;
            if (dynamic_cast<ITypeProvider*>(c)) data.PreBuildProviders.emplace_back(c);
            if (dynamic_cast<IDependency*>(c)) data.PreBuildDependancies.emplace_back(c);
            if (dynamic_cast<IDependencyStartable*>(c)) data.PreBuildStartables.emplace_back(c);
        }
        engine::Transform* t = go->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i) self(self, t->GetChild(i)->GetGameObject());
    };
    for (engine::GameObject* root : roots)
        if (root) visit(visit, root);
}

} // namespace MinigameCommons
