#pragma once

#include <cstdint>
#include <string_view>

namespace Engine {

/// What a reflected type is, as far as generic code (serializers, table loaders, cloning) cares.
enum class TypeKind : std::uint8_t {
    Primitive,  ///< bool, char, the fixed-width integers, float, double
    String,     ///< std::string
    Enum,       ///< an enumeration; its names are known when it is registered
    Class,      ///< a registered class or struct with described fields and methods
    Vector,     ///< std::vector
    Array,      ///< std::array or a C array: fixed length
    Map,        ///< std::map or std::unordered_map
    Optional,   ///< std::optional
    Pointer,    ///< std::shared_ptr or std::unique_ptr
    ObjectRef,  ///< Engine::Ref<T>: a weak reference to an engine object (a scene object, a component)
    Opaque,     ///< any other type: it can be created and copied, but not looked into
};

/// The exact primitive a `TypeKind::Primitive` type is; `None` for every other kind.
enum class PrimitiveKind : std::uint8_t {
    None,
    Bool,
    Char,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
};

/// The ownership a `TypeKind::Pointer` type has; `None` for every other kind.
enum class PointerKind : std::uint8_t { None, Shared, Unique };

/// Lower-case name of a kind, for error messages and logs ("vector", "class").
std::string_view ToString(TypeKind kind);

}  // namespace Engine
