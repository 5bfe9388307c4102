// KUtil's type lookups, on the engine's reflection.
#include "framework/data/KDataInfo.h"
#include "framework/shell/KLogger.h"
#include "framework/util/KUtil.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"

namespace Oskel {

const Engine::TypeInfo* KUtil::GetType(std::string_view type_name) {
    if (type_name.empty()) {
        KLogger::WriteError("[ERROR] type_name is null.");
        return nullptr;
    }
    return OldGetType(type_name);
}

const Engine::TypeInfo* KUtil::OldGetType(std::string_view typeName) {
    return Engine::TypeRegistry::Find(typeName);
}

const Engine::TypeInfo* KUtil::GetCollectionType(const Engine::TypeInfo& type) {
    switch (type.Kind()) {
        case Engine::TypeKind::Vector:
        case Engine::TypeKind::Array:
        case Engine::TypeKind::Optional:
        case Engine::TypeKind::Pointer:
        case Engine::TypeKind::Map:
            return type.ElementType();
        default:
            return nullptr;
    }
}

bool KUtil::IsSameType(const Engine::TypeInfo& t1, const Engine::TypeInfo& t2) {
    return t1.IsSameOrDerivedFrom(t2) || t2.IsSameOrDerivedFrom(t1);
}

Engine::Value KUtil::ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum) {
    return KDataInfo::ParseEnum(type, str_enum);
}

}  // namespace Oskel
