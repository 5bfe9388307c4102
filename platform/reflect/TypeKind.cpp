/*
 * Turns a TypeKind into a fixed word; the returned view refers to a string literal, so it stays
 * valid for the whole run.
 */
#include "platform/reflect/TypeKind.h"

namespace Engine {

std::string_view ToString(TypeKind kind) {
    switch (kind) {
        case TypeKind::Primitive:
            return "primitive";
        case TypeKind::String:
            return "string";
        case TypeKind::Enum:
            return "enumeration";
        case TypeKind::Class:
            return "class";
        case TypeKind::Vector:
            return "vector";
        case TypeKind::Array:
            return "array";
        case TypeKind::Map:
            return "map";
        case TypeKind::Optional:
            return "optional";
        case TypeKind::Pointer:
            return "pointer";
        case TypeKind::ObjectRef:
            return "object reference";
        case TypeKind::Opaque:
            return "opaque";
    }
    // Reached only by a value that is no enumerator, such as an integer cast to TypeKind.
    return "unknown";
}

}  // namespace Engine
