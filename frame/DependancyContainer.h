#pragma once
// The scene's service locator and lifetime owner: binds services by type, initialises and starts
// the scene's components, and disposes their lifetimes when the scene is left.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "frame/Dependency.h"
#include "frame/TickableManager.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
}

namespace MinigameCommons {

// Base of class markers (the counterpart of attributes on a component class).
struct Attribute {
    virtual ~Attribute() = default;
};
// Components whose class derives from this are left out when the pre-built lists are filled.
struct IgnoreRebuildDependanciesAttribute : Attribute {};

class DependancyContainer : public engine::Component, public IDependencyContainer, public rx::IDisposable {
public:
    DependancyContainer() = default;
    // Copies the scene data (parent, children, pre-built lists), never the run-time state.
    DependancyContainer(const DependancyContainer& other);

    // Scene data, filled by the scene's builder (see RebuildDependancies).
    struct Data {
        engine::Ref<DependancyContainer> parent;
        std::vector<engine::Ref<DependancyContainer>> children;
        std::vector<engine::Ref<engine::Component>> PreBuildProviders;
        std::vector<engine::Ref<engine::Component>> PreBuildDependancies;
        std::vector<engine::Ref<engine::Component>> PreBuildStartables;
    };
    Data data;

    // False (and nothing changes) when the type is already bound here: the first binding wins.
    bool Bind(const ServiceRef& service);
    template <class T>
    bool Bind(T* service, std::shared_ptr<void> owner = {})
    {
        return Bind(ServiceRef::Of(service, std::move(owner)));
    }
    // Under the service's own (most-derived) class.
    template <class T>
    bool BindOwnClass(T* service, std::shared_ptr<void> owner = {})
    {
        return Bind(ServiceRef::OfOwnClass(service, std::move(owner)));
    }

    using IDependencyContainer::GetService;
    void* GetService(std::type_index t) override;
    bool IsBound(std::type_index t) const { return run_.singleTypeServices.contains(t); }

    bool IsRoot() const { return !data.parent; }
    bool IsLoaded() const { return run_.loaded; }
    bool IsStarted() const { return run_.started; }

    void Load();
    void DependancyStart();
    void InitializeObject(IDependency* d);
    void Initialize(IDependency* d) { InitializeObject(d); }
    void Appropriate(engine::GameObject* root) override;

    engine::GameObject* Instantiate(const engine::GameObject* original);
    engine::GameObject* Instantiate(const engine::GameObject* original, std::string instanceName);
    engine::GameObject* Instantiate(const engine::GameObject* original, engine::Transform* parentTransform,
                                    const glm::vec3& position, const glm::quat& rotation);
    engine::GameObject* Instantiate(const engine::GameObject* original, engine::Transform* parentTransform,
                                    bool worldPositionStays);
    template <std::derived_from<engine::Component> T>
    T* Instantiate(const T* component)
    {
        if (!component) return nullptr;
        engine::GameObject* copy = Instantiate(component->GetGameObject());
        return copy ? copy->template GetComponent<T>() : nullptr;
    }
    // Loads an object template from the resources by path; null when there is none.
    engine::GameObject* Instatiate(std::string_view resourcePath);

    void Destroy(engine::GameObject* root);
    void DisposeObject(engine::GameObject* root);
    void DisposeDependancy(IDependency* d);
    void Dispose() override;

    // The registry of the root container, created on its object on first use.
    TickableManager* GetTickableManager();

    // "/" + name for each object from the topmost ancestor down to this one; empty for none.
    static std::string GetFullTransformName(const engine::Transform* transform);
    static bool IsIgnoreRebuildDependanciesAttribute(std::span<const Attribute* const> attributes);

    // Fills the three pre-built lists from `roots` in depth-first order, the way a scene is
    // prepared before it runs: components marked IgnoreRebuildDependanciesAttribute, containers
    // themselves and the trees of the nested containers in `children` are left out.
    void RebuildDependancies(std::span<engine::GameObject* const> roots);

    // Read-only views for diagnostics and tests.
    std::size_t InitiatedCount() const { return run_.initiatedList.size(); }
    std::size_t StartableCount() const { return run_.startables.size(); }
    bool IsInitiated(const IDependency* d) const { return FindInitiated(d) != run_.initiatedList.end(); }

    // A shared hold on a lifetime this container handed out, while it still holds it (from the
    // DependencyInitialize call that handed it out until the component or the container is
    // disposed); empty for any other. ContainerHandle watches a lifetime through this.
    std::weak_ptr<rx::CompositeDisposable> LifetimeOf(const rx::CompositeDisposable* lifetime) const;

private:
    // What is needed of a component after it may have been destroyed is taken when it joins.
    struct Initiated {
        IDependency* dependency;
        engine::Ref<engine::Object> object; // null for a dependency that is not an engine object
        bool isObject;
        TickTargets ticks;
        std::shared_ptr<rx::CompositeDisposable> lifetime;
        std::shared_ptr<class DisposeOnce> disposer;
        bool Alive() const { return !isObject || object; }
    };
    struct Startable {
        engine::Ref<engine::Component> component;
        IDependencyStartable* startable;
        TickTargets ticks;
    };

    std::vector<Initiated>::iterator FindInitiated(const IDependency* d);
    std::vector<Initiated>::const_iterator FindInitiated(const IDependency* d) const;
    void RegisterTicks(const TickTargets& targets);
    void DeregisterTicks(const TickTargets& targets);
    void AddStartable(engine::Component* component, IDependencyStartable* startable, bool startNow);
    engine::GameObject* Adopt(engine::GameObject* copy);

    struct Run {
        std::unordered_map<std::type_index, ServiceRef> singleTypeServices;
        bool loaded = false;
        std::vector<Startable> startables;
        bool started = false;
        rx::CompositeDisposable disposable;
        std::vector<Initiated> initiatedList;
        // The lifetimes of the components whose DependencyInitialize runs now (one adopting
        // objects while it initialises nests another).
        std::vector<std::shared_ptr<rx::CompositeDisposable>> initialising;
        engine::Ref<TickableManager> tickableManager;
    };
    engine::Fresh<Run> run_;
};

} // namespace MinigameCommons
