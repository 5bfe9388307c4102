#pragma once

#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/MethodInfo.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOf.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

/// The types known to the reflection, by name and by C++ type. Include this header to use
/// reflection; include "platform/reflect/Reflect.h" to register types.
///
/// A type is known once its TypeInfo exists. That happens on first use (`TypeOf<T>()`,
/// `Find<T>()`, a field or element of that type being reflected), and for every type registered with
/// ENGINE_REFLECT also at program start-up: the registration in the type's header runs from every
/// object file that includes the header. So a type found only by name (a class named in a data
/// file, never mentioned in the code that reads it) is found as long as one linked object file
/// includes its header; the type's own .cpp does, and that is linked whenever the type is used at
/// all. A header-only type that nothing links in at all can be made known with `TypeOf<T>()`.
/// The primitives and std::string are always known.
///
/// Lookups take a shared lock and may come from any thread; unknown names give null, never throw.
class TypeRegistry {
public:
    /// The type of that name: first as a qualified name ("Oskel::Pennyroad::FbDataInfo_Estate"),
    /// then as a simple name ("FbDataInfo_Estate"). A simple name that several types share (in
    /// different namespaces) gives null; their qualified names still find each one. A leading "::"
    /// is ignored. Null for an unknown or empty name, and for a qualified name that two distinct
    /// types were registered under (possible only for types local to different .cpp files).
    static const TypeInfo* Find(std::string_view name);
    /// The TypeInfo of a C++ type, when it was already built; null otherwise.
    static const TypeInfo* Find(std::type_index type);
    /// The TypeInfo of T, built (and registered) on first use. Same as TypeOf<T>().
    template <class T>
    static const TypeInfo& Find() {
        return TypeOf<T>();
    }
    /// Every known type, ordered by qualified name.
    static std::vector<const TypeInfo*> All();

private:
    friend class detail::TypeBuilder;
    static void Add(const TypeInfo& type);
};

}  // namespace Engine
