#pragma once
// The full (namespace-qualified) name of a C++ type, for object names and diagnostics.

#include <string>
#include <typeinfo>

namespace MinigameCommons {

std::string DemangledTypeName(const std::type_info& type);

template <class T>
const std::string& TypeFullName()
{
    static const std::string name = DemangledTypeName(typeid(T));
    return name;
}

} // namespace MinigameCommons
