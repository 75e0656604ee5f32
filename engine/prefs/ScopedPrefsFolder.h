#pragma once
// Points PlayerPrefs at a fresh temporary folder (or a given one) for one scope, then puts the
// previous folder back and removes the temporary one. For tests and tools.

#include <filesystem>

namespace engine {

class ScopedPrefsFolder {
public:
    ScopedPrefsFolder();
    explicit ScopedPrefsFolder(std::filesystem::path folder);
    ~ScopedPrefsFolder();
    ScopedPrefsFolder(const ScopedPrefsFolder&) = delete;
    ScopedPrefsFolder& operator=(const ScopedPrefsFolder&) = delete;

    const std::filesystem::path& Folder() const { return _folder; }
    // Reopens the folder, as a new run of the program would.
    bool Reopen() const;

private:
    std::filesystem::path _folder;
    std::filesystem::path _previous;
    bool _ownsFolder = false;
};

} // namespace engine
