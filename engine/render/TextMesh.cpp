#include "engine/render/TextMesh.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Utf8.h"

#include <algorithm>

namespace engine {

namespace {

// Enabled texts of this run; an engine reset drops the list with the context.
struct TextMeshRegistry {
    std::vector<TextMesh*> items;
};

std::vector<TextMesh*>& Items()
{
    return EngineContext::Get<TextMeshRegistry>().items;
}

} // namespace

void TextMesh::SetText(std::string text)
{
    if (text == _text) return;
    _text = std::move(text);
    _chars.clear();
    for (const Utf8Unit& u : SplitUtf8(_text)) _chars.push_back(u.value);
}

void TextMesh::OnEnable() { Items().push_back(this); }
void TextMesh::OnDisable() { std::erase(Items(), this); }
const std::vector<TextMesh*>& TextMesh::AllTextMeshes() { return Items(); }

} // namespace engine
