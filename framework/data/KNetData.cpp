/*
 * Copies a record through reflection, without derived records having to write copy code, and
 * supplies the empty binary form of the base record.
 */
#include "framework/data/KNetData.h"

#include <typeindex>
#include <typeinfo>

#include "platform/core/TypeName.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ValueRef.h"

ENGINE_REFLECT_DEFINE(Oskel::KNetData);

namespace Oskel {

std::unique_ptr<KNetData> KNetData::Clone() const {
    const Engine::ValueRef self = Engine::ValueRef(*this).MostDerived();
    // When the concrete type is unregistered, the reflected type differs from typeid; going on
    // would create and assign only the known part, so this must throw before anything is created.
    if (self.Type()->CppType() != std::type_index(typeid(*this))) {
        throw Engine::ReflectError("KNetData::Clone: the record type " +
                                   Engine::DemangledName(typeid(*this)) +
                                   " is not registered with the reflection, so it cannot be copied whole");
    }
    std::unique_ptr<KNetData> copy = self.Type()->CreateUnique<KNetData>();
    Engine::ValueRef(*copy).MostDerived().Assign(self);
    return copy;
}

void KNetData::Read(Engine::BinaryReader& /*reader*/) {}

void KNetData::Write(Engine::BinaryWriter& /*writer*/) const {}

}  // namespace Oskel
