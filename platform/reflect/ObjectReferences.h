#pragma once

#include <type_traits>

#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

// The one rule for what of an object is its saved state and where its object references are,
// shared by Instantiate (copying and remapping), the scene-file reader and writer, and the resource
// cache (which counts references into its templates). Keeping it in one place means a copy, a
// saved file and a loaded file can never disagree about a field.
//
// A field is serialized when it is not const and its type can be looked into all the way down:
// primitives, strings, enumerations, registered classes, object references, and the standard
// containers, optionals and pointers of those. A field of an opaque type (a type the reflection
// cannot see into, std::function say) is runtime-only state: a copy starts it from its default and
// files neither write nor read it. A described class that is not registered does not compile (see
// TypeOf), so a record of references can never pass as opaque.

/// Whether values of `type` can be written, read and copied field by field (see above).
bool IsSerializable(const TypeInfo& type);
/// Whether `field` is part of its object's saved state (see above).
bool IsSerializedField(const FieldInfo& field);

namespace detail {
using ObjectReferenceVisitor = void (*)(void* context, const ValueRef& reference);
void VisitObjectReferences(const ValueRef& value, ObjectReferenceVisitor visit, void* context);
}  // namespace detail

/// Calls `visit(const ValueRef&)` on every object reference (Engine::Ref<T>) held in `value`: the
/// value itself when it is one, else inside the serialized fields of classes (nested records
/// included, to any depth), the elements of vectors and arrays, the values of maps and what an
/// optional holds. Pointers are not followed: a copy shares its pointers' objects with the
/// original, so what they refer to is not the copy's to change. The references are writable when
/// `value` is.
template <class Visit>
void ForEachObjectReference(const ValueRef& value, Visit&& visit) {
    detail::VisitObjectReferences(
        value,
        [](void* context, const ValueRef& reference) {
            (*static_cast<std::remove_reference_t<Visit>*>(context))(reference);
        },
        const_cast<void*>(static_cast<const void*>(&visit)));
}

}  // namespace Engine
