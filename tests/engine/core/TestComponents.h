#pragma once
// Components shared by the engine core tests: a journal of lifecycle calls.

#include "engine/core/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::test {

// Lifecycle calls in the order they happened, as "<object>:<hook>".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override
    {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void(Recorder&)> onUpdate;

protected:
    void Note(const char* hook) { Journal().push_back(Name() + ":" + hook); }
};

// Also records fixed steps.
class FixedRecorder : public Recorder {
public:
    void FixedUpdate() override { Note("FixedUpdate"); }
};

inline std::vector<std::string> TakeJournal()
{
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
}

} // namespace engine::test
