#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/reflect/TypeDescription.h"

namespace Engine {
class TypeInfo;
}

namespace Engine::detail {

/// Turns type descriptions into TypeInfo objects and records them in the registry. Used by the
/// templates in TypeOf.h and Reflect.h; not meant to be called by hand.
class TypeBuilder {
public:
    /// Makes the type, registers it under its names and returns it. Types are never destroyed, so
    /// references to them stay valid through static destruction at program exit.
    static const TypeInfo& Create(TypeDescription desc);

    /// The readable name of a C++ type that was not registered ("Engine::Vector3").
    static std::string DemangledName(const std::type_info& type);
    static std::string DemangledName(const char* mangled);

    /// The name spelled in a registration macro, cleaned up: no leading "::", no blanks around "::".
    static std::string NormalisedName(std::string_view spelled);

    /// The last component of a qualified name, outside template arguments:
    /// "Oskel::Pennyroad::FbDataInfo_Estate" gives "FbDataInfo_Estate".
    static std::string SimpleName(std::string_view qualified);
};

}  // namespace Engine::detail
