/*
 * Keeps arguments in a flat vector searched linearly by exact, case-sensitive name; every
 * insertion goes through Add.
 */
#include "server/model/GraphQlValue.h"


namespace Lobby::Model::Generated {

GraphQlArguments::GraphQlArguments(std::initializer_list<Entry> entries)
{
    // Repeated names collapse here: a=1, b=2, a=3 becomes a=3, b=2.
    for (const auto& [name, value] : entries)
        Add(name, value);
}

GraphQlArguments& GraphQlArguments::Add(std::string_view name, GraphQlValue value)
{
    for (auto& entry : _entries)
        if (entry.first == name)
        {
            entry.second = std::move(value);
            return *this;
        }
    _entries.emplace_back(std::string(name), std::move(value));
    return *this;
}

// The pointer refers into the vector, so a later Add that reallocates leaves it dangling.
const GraphQlValue* GraphQlArguments::Find(std::string_view name) const
{
    for (const auto& entry : _entries)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

}  // namespace Lobby::Model::Generated
