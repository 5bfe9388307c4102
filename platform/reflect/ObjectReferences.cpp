#include "platform/reflect/ObjectReferences.h"

namespace Engine {

namespace {

/// Whether a value of `type` can hold an object reference somewhere inside, so that walking it
/// is worth the time (a vector of numbers is skipped whole).
bool MayHoldReferences(const TypeInfo& type) {
    switch (type.Kind()) {
        case TypeKind::ObjectRef:
        case TypeKind::Class:
            return true;
        case TypeKind::Vector:
        case TypeKind::Array:
        case TypeKind::Optional:
        case TypeKind::Map:
            return MayHoldReferences(*type.ElementType());
        default:
            return false;
    }
}

}  // namespace

bool IsSerializable(const TypeInfo& type) {
    switch (type.Kind()) {
        case TypeKind::Opaque:
            return false;
        case TypeKind::Vector:
        case TypeKind::Array:
        case TypeKind::Optional:
        case TypeKind::Pointer:
            return IsSerializable(*type.ElementType());
        case TypeKind::Map:
            return IsSerializable(*type.KeyType()) && IsSerializable(*type.ElementType());
        default:
            // A class is looked into field by field, each under this same rule.
            return true;
    }
}

bool IsSerializedField(const FieldInfo& field) {
    return !field.IsConst() && IsSerializable(field.Type());
}

namespace detail {

void VisitObjectReferences(const ValueRef& value, ObjectReferenceVisitor visit, void* context) {
    const TypeInfo& type = *value.Type();
    switch (type.Kind()) {
        case TypeKind::ObjectRef:
            visit(context, value);
            return;
        case TypeKind::Class:
            for (const FieldInfo* field : type.Fields()) {
                if (IsSerializedField(*field) && MayHoldReferences(field->Type())) {
                    VisitObjectReferences(field->Ref(value), visit, context);
                }
            }
            return;
        case TypeKind::Vector:
        case TypeKind::Array:
            if (MayHoldReferences(*type.ElementType())) {
                for (std::size_t i = 0, count = value.Count(); i < count; ++i) {
                    VisitObjectReferences(value.Element(i), visit, context);
                }
            }
            return;
        case TypeKind::Map:
            if (MayHoldReferences(*type.ElementType())) {
                for (const auto& entry : value.Entries()) {
                    VisitObjectReferences(entry.second, visit, context);
                }
            }
            return;
        case TypeKind::Optional:
            if (const ValueRef held = value.OptionalValue()) {
                VisitObjectReferences(held, visit, context);
            }
            return;
        default:
            // Primitives, strings and enumerations hold no references; pointers are not followed
            // and opaque values are not looked into (see the header).
            return;
    }
}

}  // namespace detail

}  // namespace Engine
