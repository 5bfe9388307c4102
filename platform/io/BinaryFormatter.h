#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/io/SurrogateSelector.h"
#include "platform/reflect/TypeOf.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

/// Raised when a value cannot be written as an object graph: a type the reflection cannot look
/// into, a reference to an engine object, a graph nested deeper than the format allows.
class SerializationError : public std::runtime_error {
public:
    explicit SerializationError(const std::string& message) : std::runtime_error(message) {}
};

/// Writes a whole object graph into a self-describing binary stream and rebuilds it, walking the
/// reflection with the one rule for saved state (IsSerializedField): every serialized field of
/// every record reached, to any depth.
///
/// The stream, little-endian, lengths and counts in the 7-bit encoding of BinaryWriter:
///
///     "PRGF"  version (16 bits, 1)  root type's qualified name ("" for no root at all)
///     type table: count, then per class met, in the order first met:
///         qualified name, form (0: fields, 1: surrogate), for fields: count, then per field
///         its name and its type's qualified name (the reader's type must have exactly these)
///     the root value
///
/// Values by their declared type: primitives in their size (bool 0 or 1), strings as a length
/// and UTF-8 bytes, enumerations as 64-bit integers, records field by field (or, with a
/// surrogate, a member count, then name, type tag and value per member), vectors and maps as a
/// count and their elements, fixed arrays as their elements, optionals as 0 or 1 and the value.
/// A shared pointer is an object id: 0 for null, the next new id for an object written here
/// (its concrete type's table index first, when the pointee is a class, then its value), an
/// earlier id for one written before. So an object reached twice reads back as one object, and a
/// cycle reads back as the same cycle. A unique pointer is 0 or 1, the type index and the value.
///
/// Reading creates only the types the reader's own reflection knows under the exact names in the
/// table, each the declared type of its field (or root) or derived from it; checks every count
/// against the bytes left before allocating; and refuses anything not exactly as the writer
/// writes it (a longer length encoding, a bool byte other than 0 or 1, a table entry out of
/// order or never used, members a surrogate does not give back), so what reads writes back to
/// the same bytes. A damaged, truncated or foreign stream raises BinaryFormatError, never more.
///
/// A graph read with a cycle keeps itself alive, as shared pointers do: its owner breaks the cycle.
/// A read that fails unlinks what it built first, so nothing of it is left.
///
/// A formatter holds nothing between calls and may be used from several threads at once.
class BinaryFormatter {
public:
    static constexpr std::uint16_t kVersion = 1;
    /// Records, containers and pointers nested deeper than this are refused both ways: the walk
    /// recurses once per level. Data tables and saved records stay within a handful.
    static constexpr int kMaxDepth = 256;

    BinaryFormatter() = default;
    explicit BinaryFormatter(std::shared_ptr<const SurrogateSelector> surrogates)
        : surrogates_(std::move(surrogates)) {}

    const SurrogateSelector* Surrogates() const { return surrogates_.get(); }

    /// Appends the graph whose root is `graph` (an empty reference writes "no root"). Raises
    /// SerializationError, having appended nothing, when part of it cannot be written.
    void Serialize(BinaryWriter& writer, const ValueRef& graph) const;

    /// Reads one graph and gives its root, of the type the stream names (which must be known to the
    /// reflection under that exact name); an empty Value for "no root".
    Value Deserialize(BinaryReader& reader) const;
    /// Reads one graph whose root must be of `root`'s type: the same type, or for a shared
    /// pointer, a shared pointer to a type derived from its pointee's. "No root" gives an empty
    /// Value; another root type raises BinaryFormatError.
    Value Deserialize(BinaryReader& reader, const TypeInfo& root) const;
    /// The same as T. "No root" gives a default T (a null pointer).
    template <class T>
    T Deserialize(BinaryReader& reader) const {
        Value root = Deserialize(reader, TypeOf<T>());
        if (!root.HasValue()) {
            return T{};
        }
        return std::move(root.As<T>());
    }

private:
    class Writing;
    class Reading;

    Value Read(BinaryReader& reader, const TypeInfo* root) const;

    std::shared_ptr<const SurrogateSelector> surrogates_;
};

}  // namespace Engine
