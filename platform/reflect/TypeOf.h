/*
 * Finds or builds the TypeInfo of a C++ type. TypeOf hands registered types to their Reflection
 * and the rest to BuiltInType, which fills a TypeDescription on first use and passes it to
 * TypeBuilder::Create. One set of traits decides both the kind in BuiltInDescription and the
 * operation table in MakeTypeOps, so the two must branch alike. The tables hold functions on
 * void*, with an entry filled only if the type supports it; callers test the entry and pass the
 * address of exactly the type the table was made for. Describing a container calls TypeOf for its
 * element types first.
 */
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/reflect/TypeBuilder.h"
#include "platform/reflect/TypeDescription.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOps.h"

namespace Engine {

// Both are only declared here. ObjectRefOps needs their full definitions, but not before it is
// instantiated for a concrete Ref.
class Object;
template <class T>
class Ref;

/// Customisation point: ENGINE_REFLECT (platform/reflect/Reflect.h) specialises it for a class or an
/// enumeration, giving it a static `Get()` that returns its described TypeInfo. The primary template
/// means "not registered".
template <class T>
struct Reflection {};

/// The one TypeInfo of T (const and volatile are ignored). Registered classes and enumerations get
/// their described TypeInfo; the primitives, std::string, std::vector, std::array, C arrays,
/// std::map, std::unordered_map, std::optional, std::shared_ptr and std::unique_ptr are recognised
/// with their element types; anything else is an opaque type that can only be created and copied.
/// A class or enumeration described with Boost.Describe but not registered does not compile here:
/// it would otherwise pass as opaque without a word.
/// The first call builds the TypeInfo and registers it by name; later calls return it.
template <class T>
const TypeInfo& TypeOf();

namespace detail {

// The primary Reflection has no Get(), so the test fails for unregistered types. The
// specialisation must come before the first TypeOf<T>(), because C++ does not allow specialising a
// template for a type it was already instantiated with.
template <class T>
concept Reflected = requires {
    { Reflection<T>::Get() } -> std::same_as<const TypeInfo&>;
};

// Whether Boost.Describe describes T. Its macros declare these functions next to the type, found by
// argument-dependent lookup on T** (a pointer to a derived class's pointer does not convert, so a
// class does not inherit its base's description); asking here keeps Boost.Describe itself out of
// this header.
template <class T>
concept DescribedClass = std::is_class_v<T> && requires {
    boost_base_descriptor_fn(static_cast<T**>(nullptr));
};
// The call is only checked for validity and is never executed, so the null argument does no harm.
template <class T>
concept DescribedEnum = std::is_enum_v<T> && requires {
    boost_enum_descriptor_fn(static_cast<T**>(nullptr));
};

// ---- recognising the standard containers -------------------------------------------------------

template <class T>
struct VectorTraits : std::false_type {};
// Matches vectors with any allocator, std::vector<bool> included; MakeVectorOps deals with its
// packed bits.
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class T>
struct FixedArrayTraits : std::false_type {};
template <class E, std::size_t N>
struct FixedArrayTraits<std::array<E, N>> : std::true_type {
    using Element = E;
    static constexpr std::size_t length = N;
    static constexpr bool isCArray = false;
};
// Peels off one dimension at a time: for int[2][3], Element is int[3] and length is 2. Describing
// that element then yields int with length 3.
template <class E, std::size_t N>
struct FixedArrayTraits<E[N]> : std::true_type {
    using Element = E;
    static constexpr std::size_t length = N;
    static constexpr bool isCArray = true;
};

template <class T>
struct MapTraits : std::false_type {};
// The comparator and allocator take part in the match but are not passed on; the operations work
// on the full map type and need no separate knowledge of them.
template <class K, class V, class C, class A>
struct MapTraits<std::map<K, V, C, A>> : std::true_type {
    using Key = K;
    using Mapped = V;
    // BuiltInDescription appends the key and value names to this, giving for example
    // "std::map<std::int32_t, std::string>".
    static constexpr const char* prefix = "std::map<";
};
template <class K, class V, class H, class E, class A>
struct MapTraits<std::unordered_map<K, V, H, E, A>> : std::true_type {
    using Key = K;
    using Mapped = V;
    static constexpr const char* prefix = "std::unordered_map<";
};

template <class T>
struct OptionalTraits : std::false_type {};
template <class E>
struct OptionalTraits<std::optional<E>> : std::true_type {
    using Element = E;
};

// Pointers to const or to arrays stay opaque: writing through them generically would be wrong.
template <class T>
struct PointerTraits : std::false_type {};
// The constraint sends shared_ptr<const X> and shared_ptr<X[]> to the primary template, which
// makes them opaque.
template <class E>
requires(!std::is_const_v<E> && !std::is_array_v<E>) struct PointerTraits<std::shared_ptr<E>>
    : std::true_type {
    using Element = E;
    static constexpr PointerKind kind = PointerKind::Shared;
    static constexpr const char* prefix = "std::shared_ptr<";
};
// Matches the default deleter only. A unique_ptr with a deleter of its own stays opaque, as
// SetOwned hands over plain objects made with new.
template <class E>
requires(!std::is_const_v<E> && !std::is_array_v<E>) struct PointerTraits<std::unique_ptr<E>>
    : std::true_type {
    using Element = E;
    static constexpr PointerKind kind = PointerKind::Unique;
    static constexpr const char* prefix = "std::unique_ptr<";
};

// Engine::Ref<T> (platform/scene/Ref.h) is known by name only here, so the reflection does not pull
// in the scene headers. Code that describes a Ref field includes Ref.h, and T must be complete
// wherever the field's class is registered: the operations below are instantiated there.
template <class T>
struct ObjectRefTraits : std::false_type {};
template <class E>
struct ObjectRefTraits<::Engine::Ref<E>> : std::true_type {
    using Element = E;
};

/// Whether T can really be copied. The standard traits claim that std::vector<std::unique_ptr<X>>
/// is copyable (its copy constructor exists but fails to compile), so containers look at their
/// elements. A class holding such a member must delete its copy operations for the same reason.
template <class T>
struct Copyable : std::bool_constant<std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>> {};
// The standard traits call every C array uncopyable, while AssignValue can copy one element by
// element, so the element type decides.
template <class E, std::size_t N>
struct Copyable<E[N]> : Copyable<E> {};
template <class E, class A>
struct Copyable<std::vector<E, A>> : Copyable<E> {};
template <class E, std::size_t N>
struct Copyable<std::array<E, N>> : Copyable<E> {};
// Both halves must be copyable. The rule recurses: a map from int to
// std::vector<std::unique_ptr<X>> is refused because the unique_ptr at the bottom is.
template <class K, class V, class C, class A>
struct Copyable<std::map<K, V, C, A>> : std::bool_constant<Copyable<K>::value && Copyable<V>::value> {};
template <class K, class V, class H, class E, class A>
struct Copyable<std::unordered_map<K, V, H, E, A>>
    : std::bool_constant<Copyable<K>::value && Copyable<V>::value> {};
template <class E>
struct Copyable<std::optional<E>> : Copyable<E> {};

template <class T>
inline constexpr bool kMovable = std::is_move_constructible_v<T>&& std::is_move_assignable_v<T>;

// ---- object operations ---------------------------------------------------------------------------

template <class T>
void AssignValue(T& target, const T& source) {
    // C++ has no assignment for arrays, so each dimension is unrolled by recursion. For int[2][3]
    // that is two calls with int[3], each making three plain assignments.
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) {
            AssignValue(target[i], source[i]);
        }
    } else {
        target = source;
    }
}

// The source is taken by non-const reference because its elements are moved from. They stay
// constructed, and their owner still has to destroy them.
template <class T>
void MoveValue(T& target, T& source) {
    if constexpr (std::is_array_v<T>) {
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) {
            MoveValue(target[i], source[i]);
        }
    } else {
        target = std::move(source);
    }
}

// Members of a class template are compiled only when used. This struct can therefore name
// operations T does not support, as long as MakeTypeOps takes their address only behind the
// matching if constexpr.
template <class T>
struct ObjectOps {
    static T& Of(void* object) { return *static_cast<T*>(object); }
    static const T& Of(const void* object) { return *static_cast<const T*>(object); }

    // The parentheses matter: they value-initialise, so a new int is 0 instead of indeterminate.
    static void* Create() { return new T(); }
    // The control block remembers T, so the object is destroyed correctly although the pointer is
    // to void.
    static std::shared_ptr<void> CreateShared() { return std::make_shared<T>(); }
    // For objects made with new, as Create and CopyNew make them. One from CreateShared belongs to
    // its shared pointer and must not come here.
    static void Destroy(void* object) { delete static_cast<T*>(object); }
    static void* CopyNew(const void* source) { return new T(Of(source)); }
    static void CopyAssign(void* target, const void* source) { Of(target) = Of(source); }
    static void MoveAssign(void* target, void* source) { Of(target) = std::move(Of(source)); }
    // For a polymorphic T, typeid looks at the object itself and reports its run-time type. For
    // other types it would merely report T, so the entry is left out for them.
    static const std::type_info& DynamicType(const void* object) { return typeid(Of(object)); }
    // Casting to void* gives the start of the complete object, which can differ from the address
    // of a base subobject. It belongs with DynamicType: one gives the address, the other the type
    // found there.
    static void* MostDerived(void* object) { return dynamic_cast<void*>(&Of(object)); }
};

// C arrays are allocated with new[] and copied element by element.
template <class E, std::size_t N>
struct ObjectOps<E[N]> {
    using Array = E[N];
    static Array& Of(void* object) { return *static_cast<Array*>(object); }
    static const Array& Of(const void* object) { return *static_cast<const Array*>(object); }

    static void* Create() { return new E[N](); }
    // Naming E[N] makes the shared pointer release the memory with delete[]; the conversion to
    // void keeps that deleter.
    static std::shared_ptr<void> CreateShared() { return std::shared_ptr<E[N]>(new E[N]()); }
    // Has to be delete[] to match the new[] in Create and CopyNew.
    static void Destroy(void* object) { delete[] static_cast<E*>(object); }
    static void* CopyNew(const void* source) {
        // Array new cannot copy from another array, so the elements are default-constructed first
        // and then assigned.
        auto* copy = new E[N]();
        AssignValue(*reinterpret_cast<Array*>(copy), Of(source));
        return copy;
    }
    static void CopyAssign(void* target, const void* source) { AssignValue(Of(target), Of(source)); }
    static void MoveAssign(void* target, void* source) { MoveValue(Of(target), Of(source)); }
};

template <class V>
struct VectorOps {
    using E = typename V::value_type;
    static V& Of(void* object) { return *static_cast<V*>(object); }
    static const V& Of(const void* object) { return *static_cast<const V*>(object); }

    static std::size_t Count(const void* sequence) { return Of(sequence).size(); }
    // The address holds until the vector reallocates or the element is removed, so it must be
    // fetched again after a resize or an append. The index must be below Count.
    static void* Element(void* sequence, std::size_t index) { return std::addressof(Of(sequence)[index]); }
    static bool GetBit(const void* sequence, std::size_t index) { return Of(sequence)[index]; }
    static void SetBit(void* sequence, std::size_t index, bool value) { Of(sequence)[index] = value; }
    static void Resize(void* sequence, std::size_t count) { Of(sequence).resize(count); }
    static void* AppendDefault(void* sequence) { return std::addressof(Of(sequence).emplace_back()); }
    static void AppendCopy(void* sequence, const void* element) {
        Of(sequence).push_back(*static_cast<const E*>(element));
    }
    // Leaves the caller's element moved from but alive; the caller still destroys it.
    static void AppendMove(void* sequence, void* element) {
        Of(sequence).push_back(std::move(*static_cast<E*>(element)));
    }
    static void Clear(void* sequence) { Of(sequence).clear(); }
};

template <class V>
constexpr TypeOps::Sequence MakeVectorOps() {
    using E = typename V::value_type;
    using Ops = VectorOps<V>;
    TypeOps::Sequence ops;
    ops.count = &Ops::Count;
    // std::vector<bool> packs its values into bits, which have no address. It gets getBit and
    // setBit in place of element, and no appendDefault, which would have to return an address.
    if constexpr (std::is_same_v<E, bool>) {
        ops.getBit = &Ops::GetBit;
        ops.setBit = &Ops::SetBit;
    } else {
        ops.element = &Ops::Element;
    }
    if constexpr (std::is_default_constructible_v<E>) {
        ops.resize = &Ops::Resize;
        if constexpr (!std::is_same_v<E, bool>) {
            ops.appendDefault = &Ops::AppendDefault;
        }
    }
    // Copyable is asked instead of the standard trait, because an element such as
    // std::vector<std::unique_ptr<X>> passes the standard trait and then fails to compile in
    // push_back.
    if constexpr (Copyable<E>::value) {
        ops.appendCopy = &Ops::AppendCopy;
    }
    // Types that can only be copied pass this test too; for them the append makes a copy.
    if constexpr (std::is_move_constructible_v<E>) {
        ops.appendMove = &Ops::AppendMove;
    }
    ops.clear = &Ops::Clear;
    return ops;
}

template <class A>
struct FixedArrayOps {
    using Traits = FixedArrayTraits<A>;
    // The length is part of the type, so the object is not read.
    static std::size_t Count(const void*) { return Traits::length; }
    static void* Element(void* sequence, std::size_t index) {
        return std::addressof((*static_cast<A*>(sequence))[index]);
    }
};

template <class A>
constexpr TypeOps::Sequence MakeFixedArrayOps() {
    // Only counting and element access are filled in; resizing, appending and clearing make no
    // sense for a fixed length.
    TypeOps::Sequence ops;
    ops.count = &FixedArrayOps<A>::Count;
    ops.element = &FixedArrayOps<A>::Element;
    return ops;
}

template <class M>
struct MapOps {
    using K = typename M::key_type;
    static M& Of(void* object) { return *static_cast<M*>(object); }
    static const M& Of(const void* object) { return *static_cast<const M*>(object); }
    static const K& Key(const void* key) { return *static_cast<const K*>(key); }

    static std::size_t Count(const void* map) { return Of(map).size(); }
    // Appends to out without clearing it. Keys are handed out as const because changing one in
    // place would break the map's order or hashing. The addresses stay valid until the entry is
    // erased, even if other entries are inserted.
    static void Entries(void* map, std::vector<std::pair<const void*, void*>>& out) {
        for (auto& entry : Of(map)) {
            out.emplace_back(std::addressof(entry.first), std::addressof(entry.second));
        }
    }
    // A lookup with operator[] would insert a missing key; this returns null and leaves the map as
    // it was.
    static void* Find(void* map, const void* key) {
        auto found = Of(map).find(Key(key));
        return found == Of(map).end() ? nullptr : std::addressof(found->second);
    }
    // Copies the key and default-constructs a value only if the key is missing. With {1: "a"}, key
    // 1 returns the address of "a" and false, while key 2 adds an empty string and returns its
    // address and true.
    static std::pair<void*, bool> TryEmplace(void* map, const void* key) {
        auto [entry, inserted] = Of(map).try_emplace(Key(key));
        return {std::addressof(entry->second), inserted};
    }
    static bool Erase(void* map, const void* key) { return Of(map).erase(Key(key)) > 0; }
    static void Clear(void* map) { Of(map).clear(); }
};

template <class M>
constexpr TypeOps::Map MakeMapOps() {
    using Ops = MapOps<M>;
    TypeOps::Map ops;
    ops.count = &Ops::Count;
    ops.entries = &Ops::Entries;
    ops.find = &Ops::Find;
    // TryEmplace builds the value from nothing and copies the key, hence these two conditions.
    // Without them the entry is not filled.
    if constexpr (std::is_default_constructible_v<typename M::mapped_type> &&
                  std::is_copy_constructible_v<typename M::key_type>) {
        ops.tryEmplace = &Ops::TryEmplace;
    }
    ops.erase = &Ops::Erase;
    ops.clear = &Ops::Clear;
    return ops;
}

template <class O>
struct OptionalOps {
    using E = typename O::value_type;
    static O& Of(void* object) { return *static_cast<O*>(object); }

    // Null stands for an empty optional.
    static void* Value(void* optional) {
        return Of(optional).has_value() ? std::addressof(*Of(optional)) : nullptr;
    }
    // A value already held is destroyed first, so addresses obtained earlier from Value must not
    // be used afterwards.
    static void* EmplaceDefault(void* optional) { return std::addressof(Of(optional).emplace()); }
    static void EmplaceCopy(void* optional, const void* value) {
        Of(optional).emplace(*static_cast<const E*>(value));
    }
    static void EmplaceMove(void* optional, void* value) {
        Of(optional).emplace(std::move(*static_cast<E*>(value)));
    }
    static void Reset(void* optional) { Of(optional).reset(); }
};

template <class O>
constexpr TypeOps::Optional MakeOptionalOps() {
    using E = typename O::value_type;
    using Ops = OptionalOps<O>;
    TypeOps::Optional ops;
    ops.value = &Ops::Value;
    if constexpr (std::is_default_constructible_v<E>) {
        ops.emplaceDefault = &Ops::EmplaceDefault;
    }
    // As for vectors, Copyable sees through containers whose copy constructor exists but does not
    // compile.
    if constexpr (Copyable<E>::value) {
        ops.emplaceCopy = &Ops::EmplaceCopy;
    }
    if constexpr (std::is_move_constructible_v<E>) {
        ops.emplaceMove = &Ops::EmplaceMove;
    }
    ops.reset = &Ops::Reset;
    return ops;
}

template <class P>
struct PointerOps {
    using E = typename PointerTraits<P>::Element;
    static P& Of(void* object) { return *static_cast<P*>(object); }
    static const P& Of(const void* object) { return *static_cast<const P*>(object); }

    // The pointer is borrowed; ownership stays with the smart pointer. It is non-const because the
    // constness of a smart pointer does not extend to its object.
    static void* Get(const void* pointer) { return Of(pointer).get(); }
    // The conversion shares the existing control block, so the result keeps the object alive
    // together with the original.
    static std::shared_ptr<void> GetShared(const void* pointer) { return Of(pointer); }
    static void SetShared(void* pointer, const std::shared_ptr<void>& object) {
        // Shares ownership with `object`, whose original deleter stays in charge. The static_cast
        // from void* adjusts nothing, so object.get() must already be the address of an E. A
        // derived object whose E part lies 8 bytes in has to be converted first, as
        // TypeInfo::UpcastTo does.
        Of(pointer) = std::shared_ptr<E>(object, static_cast<E*>(object.get()));
    }
    // Takes ownership of `object` and deletes the one held before. The address must be that of an
    // E, and if the object is of a derived class, E needs a virtual destructor.
    static void SetOwned(void* pointer, void* object) { Of(pointer).reset(static_cast<E*>(object)); }
    static void Reset(void* pointer) { Of(pointer).reset(); }
};

template <class P>
constexpr TypeOps::Pointer MakePointerOps() {
    using Ops = PointerOps<P>;
    TypeOps::Pointer ops;
    ops.get = &Ops::Get;
    // The two kinds of ownership exclude each other: a shared pointer can be read and set as
    // shared, a unique one can only take over an object.
    if constexpr (PointerTraits<P>::kind == PointerKind::Shared) {
        ops.getShared = &Ops::GetShared;
        ops.setShared = &Ops::SetShared;
    } else {
        ops.setOwned = &Ops::SetOwned;
    }
    ops.reset = &Ops::Reset;
    return ops;
}

template <class R>
struct ObjectRefOps {
    using E = typename ObjectRefTraits<R>::Element;
    static Object* Get(const void* reference) { return static_cast<const R*>(reference)->get(); }
    // Null clears the reference and counts as success. An object of the wrong type returns false
    // and leaves the reference unchanged, so the result has to be looked at.
    static bool Set(void* reference, Object* object) {
        if (object == nullptr) {
            *static_cast<R*>(reference) = nullptr;
            return true;
        }
        // The cast is checked at run time because the caller has only an Object*. It also adjusts
        // the address if E is not at the start of the object.
        E* typed = dynamic_cast<E*>(object);
        if (typed == nullptr) {
            return false;
        }
        *static_cast<R*>(reference) = typed;
        return true;
    }
};

template <class E>
struct EnumerationOps {
    using U = std::underlying_type_t<E>;
    // Goes through the underlying type first. An unsigned 64-bit value above the signed range
    // comes out negative, for example 18446744073709551615 as -1, and FromInteger turns -1 back
    // into the same value.
    static std::int64_t ToInteger(const void* value) {
        return static_cast<std::int64_t>(static_cast<U>(*static_cast<const E*>(value)));
    }
    // Wraps around when the integer does not fit the underlying type: 300 stored in a std::uint8_t
    // enumeration becomes 44. The result is not compared with the declared enumerators.
    static void FromInteger(void* value, std::int64_t integer) {
        *static_cast<E*>(value) = static_cast<E>(static_cast<U>(integer));
    }
};

// One constant table per type, built at compile time. TypeOps keeps a pointer to it, which works
// because the tables live as long as the program.
template <class T>
inline constexpr TypeOps::Sequence kVectorOps = MakeVectorOps<T>();
template <class T>
inline constexpr TypeOps::Sequence kFixedArrayOps = MakeFixedArrayOps<T>();
template <class T>
inline constexpr TypeOps::Map kMapOps = MakeMapOps<T>();
template <class T>
inline constexpr TypeOps::Optional kOptionalOps = MakeOptionalOps<T>();
template <class T>
inline constexpr TypeOps::Pointer kPointerOps = MakePointerOps<T>();
template <class T>
inline constexpr TypeOps::ObjectReference kObjectRefOps = {&ObjectRefOps<T>::Get, &ObjectRefOps<T>::Set};
template <class T>
inline constexpr TypeOps::Enumeration kEnumerationOps = {&EnumerationOps<T>::ToInteger,
                                                         &EnumerationOps<T>::FromInteger};

/// The operation table of T; `CanCopy` lets a registered class turn copying off when one of its
/// described fields cannot be copied.
template <class T, bool CanCopy>
constexpr TypeOps MakeTypeOps() {
    using Ops = ObjectOps<T>;
    TypeOps ops;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        ops.create = &Ops::Create;
        ops.createShared = &Ops::CreateShared;
    }
    // There is never a complete object of an abstract class, so deleting or newly copying one as T
    // is left out.
    if constexpr (!std::is_abstract_v<T>) {
        ops.destroy = &Ops::Destroy;
    }
    if constexpr (CanCopy) {
        if constexpr (!std::is_abstract_v<T>) {
            ops.copyNew = &Ops::CopyNew;
        }
        // An abstract class can still be assigned as part of a derived object. This applies only
        // when CanCopy is passed as true, since Copyable is false for abstract classes.
        ops.copyAssign = &Ops::CopyAssign;
    }
    // Arrays are named separately because is_move_assignable_v is false for them, although
    // MoveValue handles them.
    if constexpr (std::is_array_v<T> || std::is_move_assignable_v<T>) {
        ops.moveAssign = &Ops::MoveAssign;
    }
    if constexpr (std::is_polymorphic_v<T>) {
        ops.dynamicType = &Ops::DynamicType;
        ops.mostDerived = &Ops::MostDerived;
    }
    // At most one sub-table is set. A new container needs a branch here and one in
    // BuiltInDescription, or its kind and its operations will disagree.
    if constexpr (VectorTraits<T>::value) {
        ops.sequence = &kVectorOps<T>;
    } else if constexpr (FixedArrayTraits<T>::value) {
        ops.sequence = &kFixedArrayOps<T>;
    } else if constexpr (MapTraits<T>::value) {
        ops.map = &kMapOps<T>;
    } else if constexpr (OptionalTraits<T>::value) {
        ops.optional = &kOptionalOps<T>;
    } else if constexpr (PointerTraits<T>::value) {
        ops.pointer = &kPointerOps<T>;
    } else if constexpr (ObjectRefTraits<T>::value) {
        ops.objectRef = &kObjectRefOps<T>;
    } else if constexpr (std::is_enum_v<T>) {
        ops.enumeration = &kEnumerationOps<T>;
    }
    return ops;
}

// CanCopy is part of the key, so true and false give two separate tables for the same T.
template <class T, bool CanCopy = Copyable<T>::value>
inline constexpr TypeOps kTypeOps = MakeTypeOps<T, CanCopy>();

// ---- names and kinds of the built-in types -------------------------------------------------------

template <class T>
constexpr PrimitiveKind PrimitiveKindOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return PrimitiveKind::Bool;
    } else if constexpr (std::is_same_v<T, char>) {
        return PrimitiveKind::Char;
    } else if constexpr (std::is_same_v<T, float>) {
        return PrimitiveKind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
        return PrimitiveKind::Double;
    } else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
                         std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
                         std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                         std::is_same_v<T, long> || std::is_same_v<T, unsigned long> ||
                         std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>) {
        // Width and signedness decide, not the spelling: long becomes Int64 where it has 8 bytes
        // and Int32 where it has 4.
        constexpr bool isSigned = std::is_signed_v<T>;
        if constexpr (sizeof(T) == 1) {
            return isSigned ? PrimitiveKind::Int8 : PrimitiveKind::UInt8;
        } else if constexpr (sizeof(T) == 2) {
            return isSigned ? PrimitiveKind::Int16 : PrimitiveKind::UInt16;
        } else if constexpr (sizeof(T) == 4) {
            return isSigned ? PrimitiveKind::Int32 : PrimitiveKind::UInt32;
        } else {
            static_assert(sizeof(T) == 8, "integers wider than 64 bits are not primitives here");
            return isSigned ? PrimitiveKind::Int64 : PrimitiveKind::UInt64;
        }
    } else {
        // Also the answer for long double, wchar_t and the char16_t family, which end up opaque.
        return PrimitiveKind::None;
    }
}

/// Fixed-width names for the integers, so the name says the size on every platform. Of two
/// integer types with the same width (long and long long on 64-bit Linux), the one that is not the
/// std::intN_t keeps its keyword spelling, so that every type has a name of its own.
template <class T>
constexpr const char* PrimitiveName() {
    if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, char>) {
        return "char";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return "std::int8_t";
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return "std::uint8_t";
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return "std::int16_t";
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return "std::uint16_t";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return "std::int32_t";
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return "std::uint32_t";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return "std::int64_t";
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return "std::uint64_t";
    } else if constexpr (std::is_same_v<T, long>) {
        // The fixed-width names are tried first, so the keyword branches catch only the leftover
        // types. Where std::int64_t is long, long long arrives here and is named "long long",
        // though its kind is Int64 as well.
        return "long";
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        return "unsigned long";
    } else if constexpr (std::is_same_v<T, long long>) {
        return "long long";
    } else if constexpr (std::is_same_v<T, unsigned long long>) {
        return "unsigned long long";
    } else {
        // BuiltInDescription asks for a name only after PrimitiveKindOf has accepted the type.
        // That order matters, since a std::string must not be built from null.
        return nullptr;
    }
}

/// The parts of a description every type shares; `CanCopy` as for kTypeOps.
template <class T, bool CanCopy = Copyable<T>::value>
TypeDescription CommonDescription() {
    TypeDescription desc;
    desc.size = sizeof(T);
    desc.cppType = &typeid(T);
    desc.polymorphic = std::is_polymorphic_v<T>;
    desc.abstract = std::is_abstract_v<T>;
    desc.virtualDestructor = std::has_virtual_destructor_v<T>;
    // Points at a constant with static lifetime, so the description and the TypeInfo can keep the
    // address without owning it.
    desc.ops = &kTypeOps<T, CanCopy>;
    return desc;
}

template <class T>
TypeDescription BuiltInDescription() {
    TypeDescription desc = CommonDescription<T>();
    if constexpr (PrimitiveKindOf<T>() != PrimitiveKind::None) {
        desc.kind = TypeKind::Primitive;
        desc.primitive = PrimitiveKindOf<T>();
        desc.qualifiedName = PrimitiveName<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        desc.kind = TypeKind::String;
        desc.qualifiedName = "std::string";
    } else if constexpr (VectorTraits<T>::value) {
        desc.kind = TypeKind::Vector;
        // Builds the element's TypeInfo first, if needed, because its name is part of this one.
        // Nested types thus compose from the inside out, as in
        // "std::vector<std::optional<float>>".
        desc.element = &TypeOf<typename VectorTraits<T>::Element>();
        desc.qualifiedName = "std::vector<" + desc.element->QualifiedName() + ">";
    } else if constexpr (FixedArrayTraits<T>::value) {
        using Traits = FixedArrayTraits<T>;
        desc.kind = TypeKind::Array;
        desc.element = &TypeOf<typename Traits::Element>();
        desc.arrayLength = Traits::length;
        const std::string length = std::to_string(Traits::length);
        // Three floats are called "float[3]" as a C array and "std::array<float, 3>" as a
        // std::array, so the two keep distinct names.
        desc.qualifiedName = Traits::isCArray
                                 ? desc.element->QualifiedName() + "[" + length + "]"
                                 : "std::array<" + desc.element->QualifiedName() + ", " + length + ">";
    } else if constexpr (MapTraits<T>::value) {
        using Traits = MapTraits<T>;
        desc.kind = TypeKind::Map;
        desc.key = &TypeOf<typename Traits::Key>();
        desc.element = &TypeOf<typename Traits::Mapped>();
        desc.qualifiedName = std::string(Traits::prefix) + desc.key->QualifiedName() + ", " +
                             desc.element->QualifiedName() + ">";
    } else if constexpr (OptionalTraits<T>::value) {
        desc.kind = TypeKind::Optional;
        desc.element = &TypeOf<typename OptionalTraits<T>::Element>();
        desc.qualifiedName = "std::optional<" + desc.element->QualifiedName() + ">";
    } else if constexpr (PointerTraits<T>::value) {
        using Traits = PointerTraits<T>;
        desc.kind = TypeKind::Pointer;
        desc.pointer = Traits::kind;
        // The pointed-to type is described as well, so it must be complete here even though the
        // pointer itself would not require it.
        desc.element = &TypeOf<typename Traits::Element>();
        desc.qualifiedName = std::string(Traits::prefix) + desc.element->QualifiedName() + ">";
    } else if constexpr (ObjectRefTraits<T>::value) {
        desc.kind = TypeKind::ObjectRef;
        desc.element = &TypeOf<typename ObjectRefTraits<T>::Element>();
        desc.qualifiedName = "Engine::Ref<" + desc.element->QualifiedName() + ">";
    } else if constexpr (std::is_enum_v<T>) {
        // An unregistered enumeration gets its underlying type but no enumerators, so its values
        // can be handled as integers only.
        desc.kind = TypeKind::Enum;
        desc.underlying = &TypeOf<std::underlying_type_t<T>>();
        desc.qualifiedName = TypeBuilder::DemangledName(typeid(T));
    } else {
        desc.kind = TypeKind::Opaque;
        desc.qualifiedName = TypeBuilder::DemangledName(typeid(T));
    }
    return desc;
}

template <class T>
const TypeInfo& BuiltInType() {
    // The local static makes the first call build the TypeInfo, and other threads wait for it. A
    // description must not lead back to its own type, since re-entering this initialisation is
    // undefined; class members are gathered later for that reason.
    static const TypeInfo& type = TypeBuilder::Create(BuiltInDescription<T>());
    return type;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    using Type = std::remove_cv_t<T>;
    // Tested on T, not Type, because remove_cv_t leaves references in place.
    static_assert(!std::is_reference_v<T>, "TypeOf takes object types, not references");
    static_assert(!std::is_void_v<Type> && !std::is_function_v<Type>, "TypeOf takes object types");
    static_assert(!std::is_unbounded_array_v<Type>, "arrays of unknown length have no TypeInfo");
    // For an incomplete type sizeof itself is the compile error. Without it, a type only declared
    // so far could be judged before its description is visible.
    static_assert(sizeof(Type) > 0, "TypeOf needs a complete type");
    // The checks in the else branch are discarded for registered types, which are normally
    // described as well and would otherwise fail them.
    if constexpr (detail::Reflected<Type>) {
        return Reflection<Type>::Get();
    } else {
        // A described type that is not registered would be opaque here: copied whole and never
        // looked into, so a record of Ref<>s inside a template would keep pointing at the template
        // in every copy. Refused instead; nested records are registered right after their owner.
        static_assert(!detail::DescribedClass<Type>,
                      "this class is described with Boost.Describe but not registered: add "
                      "ENGINE_REFLECT(its::qualified::Name) after it (see platform/reflect/Reflect.h)");
        // An enumeration let through here would still get TypeKind::Enum, but without the names
        // its description offers.
        static_assert(!detail::DescribedEnum<Type>,
                      "this enumeration is described with Boost.Describe but not registered: add "
                      "ENGINE_REFLECT(its::qualified::Name) after it (see platform/reflect/Reflect.h)");
        // Passing Type and not T lets TypeOf<const int>() and TypeOf<int>() share one static and
        // so one TypeInfo.
        return detail::BuiltInType<Type>();
    }
}

}  // namespace Engine
