#pragma once
// Where credentials (access keys) are kept, apart from the plain preference store: by default a
// file beside the preference store's, readable by the player's account alone (0600; Linux has
// no key store, so the mode is its only protection); tests put an in-memory store in its place.
// PlayerPrefs::DeleteAll clears it too. Values are never logged.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // False when the value could not be kept.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void Clear() = 0;
};

class MemoryCredentialStore final : public ICredentialStore {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;
    void Clear() override { _values.clear(); }

private:
    std::map<std::string, std::string, std::less<>> _values;
};

// One file of "key<TAB>value" lines (tab, newline and backslash escaped), replaced whole on
// every change through a private temporary file, so a crash leaves the old or the new file.
class FileCredentialStore final : public ICredentialStore {
public:
    static constexpr std::string_view FileName = "credentials";

    // `file`: the path, or empty for the file beside the preference store in use at each call.
    explicit FileCredentialStore(std::filesystem::path file = {}) : _file(std::move(file)) {}

    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;
    void Clear() override;
    std::filesystem::path File() const;

private:
    std::map<std::string, std::string, std::less<>> Load() const;
    bool Write(const std::map<std::string, std::string, std::less<>>& values) const;

    std::filesystem::path _file;
};

class CredentialStore {
public:
    static ICredentialStore& Current();
    // Null puts the default file store back.
    static void Use(std::shared_ptr<ICredentialStore> store);
};

} // namespace engine
