/*
 * Answers questions about a type's bases, fields and methods, converts object addresses to base
 * subobjects, and creates instances through the function table in ops_. Member queries go through
 * EnsureMembers, which has BuildMembers fill the member vectors once per type; reading a base's
 * lists there builds that base in turn. Hierarchy queries and name lookups recurse through the
 * direct bases. A name that is not found gives null or an empty list, while unsupported creation,
 * a bad cast or an ambiguous method name raises ReflectError.
 */
#include "platform/reflect/TypeInfo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/reflect/TypeOps.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/Value.h"

namespace Engine {

namespace {

// Used for error messages. It only looks the type up and falls back to the demangled C++ name, so
// an unregistered type can still be named.
std::string NameOf(std::type_index type) {
    if (const TypeInfo* known = TypeRegistry::Find(type)) {
        return known->QualifiedName();
    }
    return detail::TypeBuilder::DemangledName(type.name());
}

}  // namespace

TypeInfo::TypeInfo() = default;

// Defined here, where EnumInfo is a complete type, because destroying the unique_ptr in enum_
// needs its full definition.
TypeInfo::~TypeInfo() = default;

bool TypeInfo::IsIntegral() const {
    // Without the None test, classes, containers and other non-primitives would count as integral.
    return primitive_ != PrimitiveKind::None && primitive_ != PrimitiveKind::Bool &&
           primitive_ != PrimitiveKind::Float && primitive_ != PrimitiveKind::Double;
}

bool TypeInfo::IsFloatingPoint() const {
    return primitive_ == PrimitiveKind::Float || primitive_ == PrimitiveKind::Double;
}

bool TypeInfo::IsSameOrDerivedFrom(const TypeInfo& other) const {
    // Comparing addresses is enough because each C++ type has exactly one TypeInfo.
    if (this == &other) {
        return true;
    }
    return std::any_of(baseTypes_.begin(), baseTypes_.end(),
                       [&](const TypeInfo* base) { return base->IsSameOrDerivedFrom(other); });
}

// Searches depth first, adjusting the address at each step. If C derives from A and then B, and B
// lies 8 bytes into C, a cast from C to B finds nothing under A, then returns object + 8. Null
// means either a null object or an unrelated target.
void* TypeInfo::UpcastTo(void* object, std::type_index target) const {
    if (object == nullptr) {
        return nullptr;
    }
    if (CppType() == target) {
        return object;
    }
    for (const detail::BaseDescription& base : bases_) {
        if (void* found = base.type->UpcastTo(base.upcast(object), target)) {
            return found;
        }
    }
    return nullptr;
}

// Tests proper bases only, at any depth; the type itself does not count. Unlike UpcastTo, it needs
// no object.
bool TypeInfo::HasBase(std::type_index target) const {
    return std::any_of(baseTypes_.begin(), baseTypes_.end(), [&](const TypeInfo* base) {
        return base->CppType() == target || base->HasBase(target);
    });
}

void* TypeInfo::CastTo(void* object, const TypeInfo& target) const {
    return UpcastTo(object, target.CppType());
}

const void* TypeInfo::CastTo(const void* object, const TypeInfo& target) const {
    // The const_cast only lets both overloads share UpcastTo; the result becomes const again on
    // return.
    return UpcastTo(const_cast<void*>(object), target.CppType());
}

void TypeInfo::EnsureMembers() const {
    if (describeMembers_ != nullptr) {
        // Concurrent first callers wait here until the lists are complete. Each type has its own
        // flag, so building a base from inside BuildMembers does not re-enter this one.
        std::call_once(membersOnce_, [this] { BuildMembers(); });
    }
}

void TypeInfo::BuildMembers() const {
    detail::MemberList members;
    describeMembers_(members);

    ownFields_.reserve(members.fields.size());
    for (const detail::FieldDescription& desc : members.fields) {
        FieldInfo field;
        field.name_ = desc.name;
        field.type_ = desc.type;
        field.declaringType_ = this;
        field.access_ = desc.access;
        field.isConst_ = desc.isConst;
        field.address_ = desc.address;
        ownFields_.push_back(std::move(field));
    }
    // Bases first: a base's fields are laid out before the derived class's own.
    for (const TypeInfo* base : baseTypes_) {
        const auto inherited = base->Fields();
        allFields_.insert(allFields_.end(), inherited.begin(), inherited.end());
    }
    // Pointers are taken only after ownFields_ has its final size, since a reallocation would
    // leave them dangling. The same holds for ownMethods_ below.
    for (const FieldInfo& field : ownFields_) {
        allFields_.push_back(&field);
    }

    ownMethods_.reserve(members.methods.size());
    for (detail::MethodDescription& desc : members.methods) {
        MethodInfo method;
        method.name_ = desc.name;
        method.declaringType_ = this;
        method.access_ = desc.access;
        method.isConst_ = desc.isConst;
        method.isStatic_ = desc.isStatic;
        method.parameters_ = std::move(desc.parameters);
        method.returnType_ = desc.returnType;
        method.invoke_ = desc.invoke;
        ownMethods_.push_back(std::move(method));
    }
    for (const MethodInfo& method : ownMethods_) {
        allMethods_.push_back(&method);
    }
    // As in C++, a name declared in the derived class hides every inherited function of that name.
    const auto declaredHere = [this](const std::string& name) {
        return std::any_of(ownMethods_.begin(), ownMethods_.end(),
                           [&](const MethodInfo& own) { return own.Name() == name; });
    };
    // Hiding goes by name alone, not by parameters: an own Draw(int) drops a base's Draw(float).
    // Functions of the same name from two different bases are both kept.
    for (const TypeInfo* base : baseTypes_) {
        for (const MethodInfo* inherited : base->Methods()) {
            if (!declaredHere(inherited->Name())) {
                allMethods_.push_back(inherited);
            }
        }
    }
}

std::span<const FieldInfo> TypeInfo::OwnFields() const {
    EnsureMembers();
    return ownFields_;
}

std::span<const FieldInfo* const> TypeInfo::Fields() const {
    EnsureMembers();
    return allFields_;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    EnsureMembers();
    for (const FieldInfo& field : ownFields_) {
        if (field.Name() == name) {
            return &field;
        }
    }
    // Bases are searched in order and the first match wins, so a name present in two bases is not
    // reported as ambiguous.
    for (const TypeInfo* base : baseTypes_) {
        if (const FieldInfo* field = base->FindField(name)) {
            return field;
        }
    }
    return nullptr;
}

std::span<const MethodInfo> TypeInfo::OwnMethods() const {
    EnsureMembers();
    return ownMethods_;
}

std::span<const MethodInfo* const> TypeInfo::Methods() const {
    EnsureMembers();
    return allMethods_;
}

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view name) const {
    EnsureMembers();
    std::vector<const MethodInfo*> found;
    for (const MethodInfo& method : ownMethods_) {
        if (method.Name() == name) {
            found.push_back(&method);
        }
    }
    if (!found.empty()) {
        return found;
    }
    // Reached only when this class declares no such name. Matches from all bases are merged, so
    // one Run in each of two bases gives two entries.
    for (const TypeInfo* base : baseTypes_) {
        const std::vector<const MethodInfo*> inherited = base->FindMethods(name);
        found.insert(found.end(), inherited.begin(), inherited.end());
    }
    return found;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name, MethodBinding binding) const {
    std::vector<const MethodInfo*> found = FindMethods(name);
    if (binding != MethodBinding::Any) {
        const bool wantStatic = binding == MethodBinding::Static;
        // Filtering comes after hiding: a static function here hides a base's instance function of
        // that name, so asking for Instance then gives null. It comes before the overload count,
        // so one static and one instance overload are not ambiguous once a binding is given.
        std::erase_if(found, [&](const MethodInfo* method) { return method->IsStatic() != wantStatic; });
    }
    if (found.empty()) {
        return nullptr;
    }
    if (found.size() > 1) {
        throw ReflectError("method name '" + std::string(name) + "' of " + qualifiedName_ +
                           " is ambiguous: " + std::to_string(found.size()) + " overloads");
    }
    return found.front();
}

bool TypeInfo::CanCreate() const {
    return ops_->create != nullptr;
}

bool TypeInfo::CanCopy() const {
    return ops_->copyNew != nullptr;
}

// Returns a raw pointer that the caller must take over; Create hands it straight to a Value.
void* TypeInfo::NewObject() const {
    if (ops_->create == nullptr) {
        throw ReflectError("cannot create an instance of " + qualifiedName_ +
                           (abstract_ ? ": it is abstract" : ": it has no default constructor"));
    }
    return ops_->create();
}

Value TypeInfo::Create() const {
    return Value(*this, NewObject());
}

std::shared_ptr<void> TypeInfo::CreateShared() const {
    if (ops_->createShared == nullptr) {
        // NewObject raises the error that explains why.
        NewObject();
    }
    return ops_->createShared();
}

// CreateUnique calls this before allocating, so a refused request leaves no object behind. The
// exact type passes without a virtual destructor, because deletion then goes through the object's
// own type.
void TypeInfo::RequireUniqueOwnershipAs(std::type_index target, bool targetHasVirtualDestructor) const {
    if (CppType() == target) {
        return;
    }
    if (!HasBase(target)) {
        FailCast(target);
    }
    if (!targetHasVirtualDestructor) {
        throw ReflectError("a unique pointer to " + NameOf(target) + " cannot own a " + qualifiedName_ +
                           ": " + NameOf(target) + " has no virtual destructor");
    }
}

void TypeInfo::FailCast(std::type_index target) const {
    throw ReflectError(qualifiedName_ + " is not " + NameOf(target) + " or derived from it");
}

}  // namespace Engine
