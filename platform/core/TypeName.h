#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

/// The C++ name of a type as written in source ("Oskel::KWindowManager"), for logs and lookups.
std::string DemangledName(const std::type_info& type);

/// The name without its namespaces ("KWindowManager"); template arguments are kept.
std::string ShortTypeName(const std::type_info& type);

}  // namespace Engine
