#pragma once
// Not built: what scripts/check-container-handles.sh must refuse (its test reads this folder).

class KeepsRawPointers : public engine::Component, public MinigameCommons::IDependency {
public:
    void Use() { MinigameCommons::DependancyContainer* local = nullptr; (void)local; }

private:
    engine::Fresh<MinigameCommons::IDependencyContainer*> _container;
    rx::CompositeDisposable* _lifetime = nullptr;
};
