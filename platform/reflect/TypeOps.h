#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {
class Object;
}  // namespace Engine

namespace Engine::detail {

/// The type-erased operations of one C++ type: a table of plain function pointers, built at compile
/// time for every reflected type (so it exists before any static initialiser runs). A null entry
/// means the type does not support the operation; the public API turns that into a ReflectError.
/// Objects are passed as `void*` that point at an object of exactly this type.
struct TypeOps {
    /// Operations of std::vector, std::array and C arrays.
    struct Sequence {
        std::size_t (*count)(const void* sequence) = nullptr;
        /// Address of element `index` (already bounds-checked); null for std::vector<bool>.
        void* (*element)(void* sequence, std::size_t index) = nullptr;
        /// std::vector<bool> keeps bits, not addressable elements: these read and write them.
        bool (*getBit)(const void* sequence, std::size_t index) = nullptr;
        void (*setBit)(void* sequence, std::size_t index, bool value) = nullptr;
        void (*resize)(void* sequence, std::size_t count) = nullptr;
        /// Appends a default element and returns its address (null for std::vector<bool>).
        void* (*appendDefault)(void* sequence) = nullptr;
        void (*appendCopy)(void* sequence, const void* element) = nullptr;
        void (*appendMove)(void* sequence, void* element) = nullptr;
        void (*clear)(void* sequence) = nullptr;
    };

    /// Operations of std::map and std::unordered_map.
    struct Map {
        std::size_t (*count)(const void* map) = nullptr;
        /// Appends (key address, value address) for every entry in the map's iteration order.
        void (*entries)(void* map, std::vector<std::pair<const void*, void*>>& out) = nullptr;
        /// Address of the value stored under `key`, or null.
        void* (*find)(void* map, const void* key) = nullptr;
        /// Inserts a default value under a copy of `key` unless the key is present; returns the
        /// value's address and whether it was inserted.
        std::pair<void*, bool> (*tryEmplace)(void* map, const void* key) = nullptr;
        bool (*erase)(void* map, const void* key) = nullptr;
        void (*clear)(void* map) = nullptr;
    };

    /// Operations of std::optional.
    struct Optional {
        /// Address of the held value, or null when empty.
        void* (*value)(void* optional) = nullptr;
        /// Replaces the content with a default value and returns its address.
        void* (*emplaceDefault)(void* optional) = nullptr;
        void (*emplaceCopy)(void* optional, const void* value) = nullptr;
        void (*emplaceMove)(void* optional, void* value) = nullptr;
        void (*reset)(void* optional) = nullptr;
    };

    /// Operations of std::shared_ptr and std::unique_ptr.
    struct Pointer {
        /// Address of the pointee as its static (declared) type, or null.
        void* (*get)(const void* pointer) = nullptr;
        /// A shared_ptr<void> that shares ownership and points at the pointee (shared pointers only).
        std::shared_ptr<void> (*getShared)(const void* pointer) = nullptr;
        /// Makes the pointer share `object`, which already points at the declared pointee type.
        void (*setShared)(void* pointer, const std::shared_ptr<void>& object) = nullptr;
        /// Makes the pointer own `object`, a heap object of the declared pointee type made with new.
        void (*setOwned)(void* pointer, void* object) = nullptr;
        void (*reset)(void* pointer) = nullptr;
    };

    /// Operations of Engine::Ref<T>.
    struct ObjectReference {
        /// The referenced object, or null when none is set or it was destroyed.
        Object* (*get)(const void* reference) = nullptr;
        /// Points the reference at `object` (null clears it). False, changing nothing, when the
        /// object is not a T.
        bool (*set)(void* reference, Object* object) = nullptr;
    };

    /// Operations of enumerations: the value as a 64-bit integer (unsigned values keep their bits).
    struct Enumeration {
        std::int64_t (*toInteger)(const void* value) = nullptr;
        void (*fromInteger)(void* value, std::int64_t integer) = nullptr;
    };

    void* (*create)() = nullptr;                        ///< new T()
    std::shared_ptr<void> (*createShared)() = nullptr;  ///< std::make_shared<T>()
    void (*destroy)(void* object) = nullptr;            ///< delete (matching create and copyNew)
    void* (*copyNew)(const void* source) = nullptr;     ///< new T(source)
    void (*copyAssign)(void* target, const void* source) = nullptr;
    void (*moveAssign)(void* target, void* source) = nullptr;
    /// Polymorphic classes: the dynamic type and the address of the complete object.
    const std::type_info& (*dynamicType)(const void* object) = nullptr;
    void* (*mostDerived)(void* object) = nullptr;

    const Sequence* sequence = nullptr;
    const Map* map = nullptr;
    const Optional* optional = nullptr;
    const Pointer* pointer = nullptr;
    const Enumeration* enumeration = nullptr;
    const ObjectReference* objectRef = nullptr;
};

}  // namespace Engine::detail
