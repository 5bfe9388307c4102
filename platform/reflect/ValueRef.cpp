/*
 * Reads and changes objects whose C++ type is known only at run time, by pairing an address with
 * its TypeInfo and calling through that type's TypeOps table. A typical operation first rejects an
 * empty reference or a wrong kind of type, then a read-only reference if it writes, then has
 * ArgumentAs turn its argument into the address of an object of exactly the needed type, and last
 * checks that the table entry exists before calling it. The order matters because the table
 * functions take bare void pointers and cannot check types themselves. References own nothing, so
 * they dangle once the object they point at is destroyed or moved elsewhere by its container.
 */
#include "platform/reflect/ValueRef.h"

#include <string>
#include <utility>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/reflect/TypeOps.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

// Borrows the object, so the Value must keep it for as long as the reference is used. An empty
// Value gives a null address, which the other methods treat as an empty reference.
ValueRef::ValueRef(Value& value) noexcept : object_(value.Data()), type_(value.Type()) {}

// The const_cast is needed because object_ is a plain void pointer for both kinds of reference;
// from here on only readOnly_ stands for the constness, so each writing method has to test it.
ValueRef::ValueRef(const Value& value) noexcept
    : object_(const_cast<void*>(value.Data())), type_(value.Type()), readOnly_(true) {}

// Every path throws. The empty case comes first because the later messages go through type_, which
// an empty reference may not have.
void ValueRef::FailAs(const std::type_info& wanted) const {
    const std::string wantedName = detail::TypeBuilder::DemangledName(wanted);
    if (object_ == nullptr) {
        throw ReflectError("an empty reference is not a " + wantedName);
    }
    // If the upcast succeeds, the type was right and only write access was missing, so the message
    // says that instead of claiming a type mismatch.
    if (readOnly_ && type_->UpcastTo(object_, std::type_index(wanted)) != nullptr) {
        throw ReflectError("a read-only reference to a " + type_->QualifiedName() +
                           " cannot be written as a " + wantedName);
    }
    throw ReflectError("a reference to a " + type_->QualifiedName() + " is not a " + wantedName);
}

void ValueRef::RequireObject(const char* operation) const {
    if (object_ == nullptr) {
        throw ReflectError(std::string(operation) + ": the reference is empty");
    }
}

// Also covers the empty check, so callers may use type_ and object_ freely afterwards.
void ValueRef::RequireWritable(const char* operation) const {
    RequireObject(operation);
    if (readOnly_) {
        throw ReflectError(std::string(operation) + ": the " + type_->QualifiedName() + " is read-only");
    }
}

// Returns the address of the argument's object seen as exactly `type`, never null: an empty or
// unrelated argument throws. Nothing is copied; the address points into the argument's own object
// and is valid only as long as that object is. The operation and role only shape the message, as
// in "Append: the element is empty; a ... is needed".
const void* ValueRef::ArgumentAs(ValueRef argument, const TypeInfo& type, const char* operation,
                                 const char* role) {
    if (argument.object_ == nullptr) {
        throw ReflectError(std::string(operation) + ": the " + role + " is empty; a " + type.QualifiedName() +
                           " is needed");
    }
    // The converted address can differ from the original, since a base subobject need not start
    // where its derived object does. Passing argument.object_ to a table function instead would
    // make it read the wrong bytes.
    const ValueRef converted = argument.CastTo(type);
    if (converted.object_ == nullptr) {
        throw ReflectError(std::string(operation) + ": the " + role + " is a " +
                           argument.type_->QualifiedName() + "; a " + type.QualifiedName() + " is needed");
    }
    return converted.object_;
}

// Expects a non-empty reference, as it uses type_ and object_ unchecked. A type without a
// dynamicType entry is not polymorphic, so the reference is already as exact as it can be.
ValueRef ValueRef::MostDerivedOfPolymorphic() const {
    if (type_->Ops().dynamicType == nullptr) {
        return *this;
    }
    const std::type_info& dynamicType = type_->Ops().dynamicType(object_);
    if (dynamicType == *type_->cppType_) {
        return *this;
    }
    // A derived class that has no TypeInfo yet cannot be described, so the reference stays at its
    // declared type rather than failing.
    const TypeInfo* complete = TypeRegistry::Find(std::type_index(dynamicType));
    if (complete == nullptr) {
        return *this;
    }
    // Type and address must change together: under multiple inheritance the complete object may
    // start before the base subobject that object_ points at.
    return ValueRef(type_->Ops().mostDerived(object_), *complete, readOnly_);
}

// Gives an empty reference instead of throwing when the cast is impossible; ArgumentAs builds its
// error from that. The static type is tried first, which settles exact matches and upcasts without
// asking for the dynamic type.
ValueRef ValueRef::CastTo(const TypeInfo& target) const {
    if (object_ == nullptr) {
        return {};
    }
    if (void* converted = type_->UpcastTo(object_, target.CppType())) {
        return ValueRef(converted, target, readOnly_);
    }
    // A reference to a base may point into a derived object that is (or derives from) the target.
    const ValueRef complete = MostDerived();
    // When the complete type equals the static one, the upcast above has already failed for it, so
    // a second try would give the same answer.
    if (complete.type_ != type_) {
        if (void* converted = complete.type_->UpcastTo(complete.object_, target.CppType())) {
            return ValueRef(converted, target, readOnly_);
        }
    }
    return {};
}

// Copies as the reference's static type, so a reference to a base copies only the base part of a
// derived object. Works on read-only references too.
Value ValueRef::Copy() const {
    RequireObject("Copy");
    if (type_->Ops().copyNew == nullptr) {
        throw ReflectError("Copy: a " + type_->QualifiedName() + " cannot be copied");
    }
    return Value(*type_, type_->Ops().copyNew(object_));
}

// The method is const because it changes the object referred to, not the reference itself. A
// source of a derived class is accepted, but only the part that matches type_ is copied.
void ValueRef::Assign(ValueRef source) const {
    RequireWritable("Assign");
    const void* from = ArgumentAs(source, *type_, "Assign", "source");
    if (type_->Ops().copyAssign == nullptr) {
        throw ReflectError("Assign: a " + type_->QualifiedName() + " cannot be copied");
    }
    // Both addresses are of the same type here, so equality means the same object, and assigning
    // it to itself is skipped.
    if (from != object_) {
        type_->Ops().copyAssign(object_, from);
    }
}

// Takes the content by move. If a check throws, Reset is not reached and the caller's Value still
// holds its object.
void ValueRef::Assign(Value&& source) const {
    RequireWritable("Assign");
    const void* from = ArgumentAs(ValueRef(source), *type_, "Assign", "source");
    if (type_->Ops().moveAssign == nullptr) {
        throw ReflectError("Assign: a " + type_->QualifiedName() + " cannot be moved");
    }
    if (from != object_) {
        type_->Ops().moveAssign(object_, const_cast<void*>(from));
    }
    // The source may be left in a moved-from state, so it is emptied rather than handed back
    // half-used.
    source.Reset();
}

// Looks in the complete object, so a field declared in a derived class is found through a
// reference to its base. An empty reference, a non-class or an unknown name gives an empty
// reference, not an error.
ValueRef ValueRef::Field(std::string_view name) const {
    if (object_ == nullptr) {
        return {};
    }
    const ValueRef complete = MostDerived();
    if (complete.type_->Kind() != TypeKind::Class) {
        return {};
    }
    const FieldInfo* field = complete.type_->FindField(name);
    return field == nullptr ? ValueRef() : field->Ref(complete);
}

// ---- sequences -------------------------------------------------------------------------------------

const detail::TypeOps::Sequence& ValueRef::SequenceOps(const char* operation) const {
    // Must come before the type test, because type_ is dereferenced there.
    RequireObject(operation);
    if (type_->Ops().sequence == nullptr) {
        throw ReflectError(std::string(operation) + ": a " + type_->QualifiedName() +
                           " is not a vector or array");
    }
    return *type_->Ops().sequence;
}

// An optional counts as a container of 0 or 1 elements. Pointers are not counted and throw,
// although Clear accepts them.
std::size_t ValueRef::Count() const {
    RequireObject("Count");
    const detail::TypeOps& ops = type_->Ops();
    if (ops.sequence != nullptr) {
        return ops.sequence->count(object_);
    }
    if (ops.map != nullptr) {
        return ops.map->count(object_);
    }
    if (ops.optional != nullptr) {
        return ops.optional->value(object_) == nullptr ? 0 : 1;
    }
    throw ReflectError("Count: a " + type_->QualifiedName() + " is not a container");
}

namespace {

void CheckIndex(const char* operation, const TypeInfo& type, std::size_t index, std::size_t count) {
    // Valid indexes are 0 to count - 1: with 3 elements, 2 passes and 3 throws. With an empty
    // sequence every index throws, 0 included.
    if (index >= count) {
        throw ReflectError(std::string(operation) + ": index " + std::to_string(index) +
                           " is out of range for a " + type.QualifiedName() + " of " + std::to_string(count) +
                           " element(s)");
    }
}

}  // namespace

// The element inherits readOnly_, so a read-only vector cannot be changed through its elements.
// The result points into the sequence, and a vector that reallocates leaves it dangling.
ValueRef ValueRef::Element(std::size_t index) const {
    const auto& ops = SequenceOps("Element");
    CheckIndex("Element", *type_, index, ops.count(object_));
    if (ops.element == nullptr) {
        throw ReflectError("Element: the elements of a " + type_->QualifiedName() +
                           " are bits, not objects; use ElementValue and SetElement");
    }
    return ValueRef(ops.element(object_, index), *type_->ElementType(), readOnly_);
}

// Unlike Element this also serves std::vector<bool>, because it returns an owned copy and needs no
// element address. The copy stays valid when the sequence changes later.
Value ValueRef::ElementValue(std::size_t index) const {
    const auto& ops = SequenceOps("ElementValue");
    CheckIndex("ElementValue", *type_, index, ops.count(object_));
    if (ops.element == nullptr) {
        return Value::From(ops.getBit(object_, index));
    }
    return ValueRef(ops.element(object_, index), *type_->ElementType(), true).Copy();
}

// Needs no vector test, since replacing an element keeps the length and so suits fixed arrays as
// well.
void ValueRef::SetElement(std::size_t index, ValueRef value) const {
    const auto& ops = SequenceOps("SetElement");
    RequireWritable("SetElement");
    CheckIndex("SetElement", *type_, index, ops.count(object_));
    if (ops.element == nullptr) {
        // ArgumentAs has to confirm the type before the cast below, which would otherwise read
        // arbitrary memory as a bool.
        const void* bit = ArgumentAs(value, *type_->ElementType(), "SetElement", "value");
        ops.setBit(object_, index, *static_cast<const bool*>(bit));
        return;
    }
    // Assign does the remaining checks, so a value of the wrong type is reported under the name
    // "Assign".
    ValueRef(ops.element(object_, index), *type_->ElementType()).Assign(value);
}

void ValueRef::Resize(std::size_t count) const {
    const auto& ops = SequenceOps("Resize");
    RequireWritable("Resize");
    // Tested before the null entry so that an array is reported as fixed in length, not as having
    // elements that cannot be constructed.
    if (type_->Kind() != TypeKind::Vector) {
        throw ReflectError("Resize: a " + type_->QualifiedName() + " has a fixed length");
    }
    if (ops.resize == nullptr) {
        throw ReflectError("Resize: the elements of a " + type_->QualifiedName() +
                           " cannot be default-constructed");
    }
    // Growing a std::vector can reallocate it and shrinking destroys the tail, so element
    // references taken earlier may dangle.
    ops.resize(object_, count);
}

ValueRef ValueRef::AppendDefault() const {
    const auto& ops = SequenceOps("AppendDefault");
    RequireWritable("AppendDefault");
    if (type_->Kind() != TypeKind::Vector) {
        throw ReflectError("AppendDefault: a " + type_->QualifiedName() + " has a fixed length");
    }
    // The entry is also null for std::vector<bool>, where a new bit has no address to return;
    // hence "or referred to" in the message.
    if (ops.appendDefault == nullptr) {
        throw ReflectError("AppendDefault: the elements of a " + type_->QualifiedName() +
                           " cannot be default-constructed or referred to");
    }
    return ValueRef(ops.appendDefault(object_), *type_->ElementType());
}

// Copies the element, leaving the caller's object as it was; the Value overload moves instead.
void ValueRef::Append(ValueRef element) const {
    const auto& ops = SequenceOps("Append");
    RequireWritable("Append");
    if (type_->Kind() != TypeKind::Vector) {
        throw ReflectError("Append: a " + type_->QualifiedName() + " has a fixed length");
    }
    const void* from = ArgumentAs(element, *type_->ElementType(), "Append", "element");
    if (ops.appendCopy == nullptr) {
        throw ReflectError("Append: the elements of a " + type_->QualifiedName() + " cannot be copied");
    }
    ops.appendCopy(object_, from);
}

void ValueRef::Append(Value&& element) const {
    const auto& ops = SequenceOps("Append");
    RequireWritable("Append");
    if (type_->Kind() != TypeKind::Vector) {
        throw ReflectError("Append: a " + type_->QualifiedName() + " has a fixed length");
    }
    const void* from = ArgumentAs(ValueRef(element), *type_->ElementType(), "Append", "element");
    if (ops.appendMove == nullptr) {
        throw ReflectError("Append: the elements of a " + type_->QualifiedName() + " cannot be moved");
    }
    // Casting the const away is sound because the address lies inside the caller's own non-const
    // Value. The Value is emptied only after the append has succeeded.
    ops.appendMove(object_, const_cast<void*>(from));
    element.Reset();
}

// The sequence branch also needs a clear entry; without one the later branches are tried and
// finally the error. A pointer gives up its object here, while an Engine::Ref has no branch and is
// cleared by SetReferencedObject with null.
void ValueRef::Clear() const {
    RequireWritable("Clear");
    const detail::TypeOps& ops = type_->Ops();
    if (ops.sequence != nullptr && ops.sequence->clear != nullptr) {
        ops.sequence->clear(object_);
    } else if (ops.map != nullptr) {
        ops.map->clear(object_);
    } else if (ops.optional != nullptr) {
        ops.optional->reset(object_);
    } else if (ops.pointer != nullptr) {
        ops.pointer->reset(object_);
    } else {
        throw ReflectError("Clear: a " + type_->QualifiedName() + " cannot be cleared");
    }
}

// ---- maps ------------------------------------------------------------------------------------------

const detail::TypeOps::Map& ValueRef::MapOps(const char* operation) const {
    RequireObject(operation);
    if (type_->Ops().map == nullptr) {
        throw ReflectError(std::string(operation) + ": a " + type_->QualifiedName() + " is not a map");
    }
    return *type_->Ops().map;
}

// Works in two passes: the table function collects raw addresses in iteration order, then each
// pair is given the map's key and value types. The references point into the map, so erasing an
// entry invalidates its pair.
std::vector<std::pair<ValueRef, ValueRef>> ValueRef::Entries() const {
    const auto& ops = MapOps("Entries");
    std::vector<std::pair<const void*, void*>> addresses;
    addresses.reserve(ops.count(object_));
    ops.entries(object_, addresses);
    std::vector<std::pair<ValueRef, ValueRef>> entries;
    entries.reserve(addresses.size());
    for (const auto& [key, value] : addresses) {
        // Keys come as const addresses, since changing one in place would break the map's ordering
        // or hashing. Values follow the map's own read-only state.
        entries.emplace_back(ValueRef(key, *type_->KeyType()),
                             ValueRef(value, *type_->ValueType(), readOnly_));
    }
    return entries;
}

// A missing key gives an empty reference, but a key of the wrong type throws.
ValueRef ValueRef::FindEntry(ValueRef key) const {
    const auto& ops = MapOps("FindEntry");
    void* value = ops.find(object_, ArgumentAs(key, *type_->KeyType(), "FindEntry", "key"));
    return value == nullptr ? ValueRef() : ValueRef(value, *type_->ValueType(), readOnly_);
}

// Leaves an existing entry alone: after inserting 5 with 10, inserting 5 with 20 returns false and
// the value stays 10. SetEntry would replace it.
bool ValueRef::InsertEntry(ValueRef key, ValueRef value) const {
    const auto& ops = MapOps("InsertEntry");
    RequireWritable("InsertEntry");
    const void* keyAddress = ArgumentAs(key, *type_->KeyType(), "InsertEntry", "key");
    // Both arguments are checked before tryEmplace, so a value of the wrong type cannot leave a
    // default entry behind.
    const void* valueAddress = ArgumentAs(value, *type_->ValueType(), "InsertEntry", "value");
    const detail::TypeOps& valueOps = type_->ValueType()->Ops();
    if (ops.tryEmplace == nullptr || valueOps.copyAssign == nullptr) {
        throw ReflectError("InsertEntry: entries cannot be copied into a " + type_->QualifiedName());
    }
    const auto [stored, inserted] = ops.tryEmplace(object_, keyAddress);
    if (inserted) {
        valueOps.copyAssign(stored, valueAddress);
    }
    return inserted;
}

void ValueRef::SetEntry(ValueRef key, ValueRef value) const {
    const auto& ops = MapOps("SetEntry");
    RequireWritable("SetEntry");
    const void* keyAddress = ArgumentAs(key, *type_->KeyType(), "SetEntry", "key");
    const void* valueAddress = ArgumentAs(value, *type_->ValueType(), "SetEntry", "value");
    const detail::TypeOps& valueOps = type_->ValueType()->Ops();
    if (ops.tryEmplace == nullptr || valueOps.copyAssign == nullptr) {
        throw ReflectError("SetEntry: entries cannot be copied into a " + type_->QualifiedName());
    }
    void* stored = ops.tryEmplace(object_, keyAddress).first;
    // The value may refer to this very entry, for instance when it came from FindEntry with the
    // same key. Its address is still good after tryEmplace, because inserting into a std::map or
    // std::unordered_map does not move existing values.
    if (stored != valueAddress) {
        valueOps.copyAssign(stored, valueAddress);
    }
}

// Finds or creates: a missing key gains a default value, so a mere lookup should use FindEntry.
// The result can be written through, which is why a read-only map is refused.
ValueRef ValueRef::EntryFor(ValueRef key) const {
    const auto& ops = MapOps("EntryFor");
    RequireWritable("EntryFor");
    const void* keyAddress = ArgumentAs(key, *type_->KeyType(), "EntryFor", "key");
    if (ops.tryEmplace == nullptr) {
        throw ReflectError("EntryFor: a " + type_->QualifiedName() + " cannot make default entries");
    }
    return ValueRef(ops.tryEmplace(object_, keyAddress).first, *type_->ValueType());
}

bool ValueRef::EraseEntry(ValueRef key) const {
    const auto& ops = MapOps("EraseEntry");
    RequireWritable("EraseEntry");
    return ops.erase(object_, ArgumentAs(key, *type_->KeyType(), "EraseEntry", "key"));
}

// ---- optionals -------------------------------------------------------------------------------------

const detail::TypeOps::Optional& ValueRef::OptionalOps(const char* operation) const {
    RequireObject(operation);
    if (type_->Ops().optional == nullptr) {
        throw ReflectError(std::string(operation) + ": a " + type_->QualifiedName() + " is not an optional");
    }
    return *type_->Ops().optional;
}

// An empty optional gives an empty reference; only a type that is not an optional, or an empty
// reference to start with, throws.
ValueRef ValueRef::OptionalValue() const {
    const auto& ops = OptionalOps("OptionalValue");
    void* value = ops.value(object_);
    return value == nullptr ? ValueRef() : ValueRef(value, *type_->ElementType(), readOnly_);
}

ValueRef ValueRef::EmplaceDefault() const {
    const auto& ops = OptionalOps("EmplaceDefault");
    RequireWritable("EmplaceDefault");
    if (ops.emplaceDefault == nullptr) {
        throw ReflectError("EmplaceDefault: the value of a " + type_->QualifiedName() +
                           " cannot be default-constructed");
    }
    // The previous content is replaced, so references from an earlier OptionalValue no longer
    // refer to a live value.
    return ValueRef(ops.emplaceDefault(object_), *type_->ElementType());
}

void ValueRef::Emplace(ValueRef value) const {
    const auto& ops = OptionalOps("Emplace");
    RequireWritable("Emplace");
    const void* from = ArgumentAs(value, *type_->ElementType(), "Emplace", "value");
    if (ops.emplaceCopy == nullptr) {
        throw ReflectError("Emplace: the value of a " + type_->QualifiedName() + " cannot be copied");
    }
    ops.emplaceCopy(object_, from);
}

// Moves the content in and then empties the caller's Value; a failed check leaves that Value
// untouched.
void ValueRef::Emplace(Value&& value) const {
    const auto& ops = OptionalOps("Emplace");
    RequireWritable("Emplace");
    const void* from = ArgumentAs(ValueRef(value), *type_->ElementType(), "Emplace", "value");
    if (ops.emplaceMove == nullptr) {
        throw ReflectError("Emplace: the value of a " + type_->QualifiedName() + " cannot be moved");
    }
    ops.emplaceMove(object_, const_cast<void*>(from));
    value.Reset();
}

// ---- pointers --------------------------------------------------------------------------------------

const detail::TypeOps::ObjectReference& ValueRef::ObjectRefOps(const char* operation) const {
    RequireObject(operation);
    if (type_->Ops().objectRef == nullptr) {
        throw ReflectError(std::string(operation) + ": a " + type_->QualifiedName() +
                           " is not an object reference");
    }
    return *type_->Ops().objectRef;
}

// Null can mean that no object was set or that it has since been destroyed, as the reference is
// weak.
Object* ValueRef::ReferencedObject() const {
    return ObjectRefOps("ReferencedObject").get(object_);
}

void ValueRef::SetReferencedObject(Object* object) const {
    const auto& ops = ObjectRefOps("SetReferencedObject");
    RequireWritable("SetReferencedObject");
    // Null clears the reference. A refused object leaves the old target in place, so the throw
    // changes nothing.
    if (!ops.set(object_, object)) {
        throw ReflectError("SetReferencedObject: the object is not a " +
                           type_->ElementType()->QualifiedName());
    }
}

const detail::TypeOps::Pointer& ValueRef::PointerOps(const char* operation) const {
    RequireObject(operation);
    if (type_->Ops().pointer == nullptr) {
        throw ReflectError(std::string(operation) + ": a " + type_->QualifiedName() + " is not a pointer");
    }
    return *type_->Ops().pointer;
}

// The read-only state carries through to the pointee, stricter than C++, where a const
// std::shared_ptr still gives a mutable object. A null pointer gives an empty reference, otherwise
// the result is widened to the complete object where its type is known.
ValueRef ValueRef::Pointee() const {
    const auto& ops = PointerOps("Pointee");
    void* pointee = ops.get(object_);
    return pointee == nullptr ? ValueRef()
                              : ValueRef(pointee, *type_->ElementType(), readOnly_).MostDerived();
}

std::shared_ptr<void> ValueRef::SharedPointee() const {
    const auto& ops = PointerOps("SharedPointee");
    if (ops.getShared == nullptr) {
        throw ReflectError("SharedPointee: a " + type_->QualifiedName() + " does not share ownership");
    }
    std::shared_ptr<void> shared = ops.getShared(object_);
    if (shared == nullptr) {
        return nullptr;
    }
    const ValueRef complete = ValueRef(shared.get(), *type_->ElementType()).MostDerived();
    // Shares the same ownership count but points at the complete object, whose address can differ
    // from the declared pointee's. That address is worked out first, before `shared` is moved
    // from.
    return std::shared_ptr<void>(std::move(shared), complete.object_);
}

// `objectType` must describe what object.get() really points at, since the address is a bare void
// pointer and cannot be checked against it. A null object resets the pointer.
void ValueRef::SetShared(const std::shared_ptr<void>& object, const TypeInfo& objectType) const {
    const auto& ops = PointerOps("SetShared");
    RequireWritable("SetShared");
    if (ops.setShared == nullptr) {
        throw ReflectError("SetShared: a " + type_->QualifiedName() + " does not share ownership");
    }
    if (object == nullptr) {
        ops.reset(object_);
        return;
    }
    void* pointee = objectType.UpcastTo(object.get(), type_->ElementType()->CppType());
    if (pointee == nullptr) {
        throw ReflectError("SetShared: a " + type_->QualifiedName() + " cannot point at a " +
                           objectType.QualifiedName());
    }
    // Keeps the caller's ownership count and stores the adjusted address: if the pointee type sits
    // 16 bytes into the object, the stored pointer is object.get() plus 16, while deletion still
    // uses the original pointer.
    ops.setShared(object_, std::shared_ptr<void>(object, pointee));
}

// Takes over the object of a Value, for shared and unique pointers alike. An empty Value resets
// the pointer.
void ValueRef::SetOwned(Value&& object) const {
    const auto& ops = PointerOps("SetOwned");
    RequireWritable("SetOwned");
    if (!object.HasValue()) {
        ops.reset(object_);
        return;
    }
    const TypeInfo& objectType = *object.Type();
    const TypeInfo& pointeeType = *type_->ElementType();
    // Checked while the Value still owns the object, so a refusal neither leaks nor destroys it.
    if (objectType.UpcastTo(object.Data(), pointeeType.CppType()) == nullptr) {
        throw ReflectError("SetOwned: a " + type_->QualifiedName() + " cannot point at a " +
                           objectType.QualifiedName());
    }
    if (ops.setShared != nullptr) {
        // The control block deletes the object as its own type, so no virtual destructor is needed.
        void (*destroy)(void*) = objectType.Ops().destroy;
        // The deleter gets the address that was allocated, not the upcast one stored below. If
        // making the control block fails, std::shared_ptr runs the deleter itself, so the released
        // object is not lost.
        const std::shared_ptr<void> owner(object.Release(), destroy);
        ops.setShared(object_,
                      std::shared_ptr<void>(owner, objectType.UpcastTo(owner.get(), pointeeType.CppType())));
        return;
    }
    // A unique pointer deletes through its declared type, which is undefined for a derived object
    // unless the base has a virtual destructor. An object of exactly the declared type needs none.
    if (&objectType != &pointeeType && !pointeeType.virtualDestructor_) {
        throw ReflectError("SetOwned: a " + type_->QualifiedName() + " cannot own a " +
                           objectType.QualifiedName() + ": " + pointeeType.QualifiedName() +
                           " has no virtual destructor");
    }
    // Nothing owns the object between this line and setOwned, so no step that can throw belongs in
    // between. The upcast succeeded above for the same object and types, so it does not give null
    // here.
    void* raw = object.Release();
    ops.setOwned(object_, objectType.UpcastTo(raw, pointeeType.CppType()));
}

}  // namespace Engine
