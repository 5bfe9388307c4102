/*
 * Turns a filled-in TypeDescription into a permanent TypeInfo and adds it to the registry, and
 * holds the string helpers that shape type names. A name spelled in a registration macro passes
 * through NormalisedName before it reaches Create, which cuts the short name from it. The helpers
 * keep no state.
 */
#include "platform/reflect/TypeBuilder.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace Engine::detail {

namespace {

bool IsBlank(char c) {
    // The cast matters because isspace is undefined for a negative char.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

const TypeInfo& TypeBuilder::Create(TypeDescription desc) {
    // Types live for the whole program and are never freed: they are looked up from static
    // initialisers and destructors, whose order no one controls.
    auto* type = new TypeInfo();
    type->qualifiedName_ = std::move(desc.qualifiedName);
    // Reads the stored name, since the one in desc has just been moved from.
    type->name_ = SimpleName(type->qualifiedName_);
    type->kind_ = desc.kind;
    type->primitive_ = desc.primitive;
    type->pointer_ = desc.pointer;
    type->size_ = desc.size;
    type->cppType_ = desc.cppType;
    type->polymorphic_ = desc.polymorphic;
    type->abstract_ = desc.abstract;
    type->virtualDestructor_ = desc.virtualDestructor;
    type->ops_ = desc.ops;
    type->element_ = desc.element;
    type->key_ = desc.key;
    type->arrayLength_ = desc.arrayLength;
    type->bases_ = std::move(desc.bases);
    // Keeps baseTypes_ in the same order as bases_.
    for (const BaseDescription& base : type->bases_) {
        type->baseTypes_.push_back(base.type);
    }
    // Only the function pointer is kept. Running it here would ask for the field types, which
    // could lead back to this type while it is still being built.
    type->describeMembers_ = desc.describeMembers;
    if (desc.kind == TypeKind::Enum) {
        type->enum_.reset(new EnumInfo());
        type->enum_->type_ = type;
        type->enum_->underlying_ = desc.underlying;
        type->enum_->enumerators_ = std::move(desc.enumerators);
    }
    // Comes last, so the registry receives a type whose names, bases and enumerators are already
    // set.
    TypeRegistry::Add(*type);
    return *type;
}

std::string TypeBuilder::DemangledName(const std::type_info& type) {
    return DemangledName(type.name());
}

std::string TypeBuilder::DemangledName(const char* mangled) {
#if defined(__GNUG__)
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled != nullptr) {
        return demangled.get();
    }
#endif
    return mangled;
}

std::string TypeBuilder::NormalisedName(std::string_view spelled) {
    std::string name;
    name.reserve(spelled.size());
    bool pendingBlank = false;
    for (std::size_t i = 0; i < spelled.size(); ++i) {
        const char c = spelled[i];
        if (IsBlank(c)) {
            // A blank is only remembered here and written before the next character, so runs
            // shrink to one and leading or trailing blanks vanish: "Engine :: Widget" becomes
            // "Engine::Widget".
            pendingBlank = !name.empty();
            continue;
        }
        const bool atScope = c == ':' && i + 1 < spelled.size() && spelled[i + 1] == ':';
        const bool afterScope = name.size() >= 2 && name.compare(name.size() - 2, 2, "::") == 0;
        if (pendingBlank && !atScope && !afterScope) {
            name += ' ';
        }
        pendingBlank = false;
        name += c;
    }
    if (name.starts_with("::")) {
        name.erase(0, 2);
    }
    return name;
}

std::string TypeBuilder::SimpleName(std::string_view qualified) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < qualified.size(); ++i) {
        const char c = qualified[i];
        if (c == '<' || c == '(' || c == '[') {
            ++depth;
        } else if (c == '>' || c == ')' || c == ']') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            // Only a "::" outside brackets moves the start: "A::B<C::D>" gives "B<C::D>".
            start = i + 2;
            ++i;
        }
    }
    return std::string(qualified.substr(start));
}

}  // namespace Engine::detail
