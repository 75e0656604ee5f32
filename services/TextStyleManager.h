#pragma once
// The registry of named text styles: every style data file of the resource folder "TextStyles"
// (a file's name is its style's name), read when the singleton is made.

#include "services/TextStyle.h"

#include "frame/Singleton.h"

#include <map>
#include <string>
#include <string_view>

class TextStyleManager : public MinigameCommons::Singleton<TextStyleManager> {
public:
    static constexpr std::string_view stylesFolderInResources = "TextStyles";

    TextStyleManager() = default;
    TextStyleManager(const TextStyleManager&) = delete;
    static constexpr bool CopyStartsFresh = true;

    // The style item of `name` for `language`; null for a name the registry does not hold.
    const TextStyleItem* GetStyle(std::string_view name, std::string_view language) const;
    // Adds a style unless one of that name is registered (the first of a name wins); false then.
    bool Register(const TextStyleAsset& asset);
    std::size_t StyleCount() const { return styles.size(); }

protected:
    void Init() override;

private:
    std::map<std::string, TextStyle, std::less<>> styles;
};
