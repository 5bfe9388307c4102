/*
 * Implements ownership of a heap object whose static type is unknown, copying and destroying it
 * through its type's operation table. The type and object pointers are set and cleared together,
 * so both are null in an empty value.
 */
#include "platform/reflect/Value.h"

#include <string>
#include <utility>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/reflect/TypeOps.h"

namespace Engine {

Value::Value(const Value& other) {
    if (other.object_ == nullptr) {
        return;
    }
    if (other.type_->Ops().copyNew == nullptr) {
        throw ReflectError("cannot copy a value of type " + other.type_->QualifiedName());
    }
    object_ = other.type_->Ops().copyNew(other.object_);
    type_ = other.type_;
}

Value::Value(Value&& other) noexcept
    : type_(std::exchange(other.type_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}

// Copies first, then moves the copy in, so a copy that throws leaves this value unchanged.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // Without this check, a self-move would destroy the object it is about to take.
    if (this != &other) {
        Reset();
        type_ = std::exchange(other.type_, nullptr);
        object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
}

Value::~Value() {
    Reset();
}

void Value::Reset() noexcept {
    if (object_ != nullptr) {
        type_->Ops().destroy(object_);
    }
    object_ = nullptr;
    type_ = nullptr;
}

// The caller must destroy the result, and must read Type() beforehand because it is cleared here.
void* Value::Release() noexcept {
    type_ = nullptr;
    return std::exchange(object_, nullptr);
}

void Value::FailAs(const std::type_info& wanted) const {
    const std::string wantedName = detail::TypeBuilder::DemangledName(wanted);
    if (object_ == nullptr) {
        throw ReflectError("an empty value is not a " + wantedName);
    }
    throw ReflectError("a value of type " + type_->QualifiedName() + " is not a " + wantedName);
}

}  // namespace Engine
