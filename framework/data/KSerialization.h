#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "platform/io/BinaryFormatter.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/reflect/TypeOf.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Oskel {

/// The framework's object-graph serializer: the engine's BinaryFormatter with the engine's small
/// value types (Vector2, Vector3, Quaternion, Color, Color32) stored as named numeric members
/// through five surrogates, so their stored form does not depend on their fields.
///
/// Errors of the formatter reach the caller: Engine::SerializationError for what cannot be
/// written, Engine::BinaryFormatError for a damaged, truncated or foreign stream.
class KSerialization {
public:
    KSerialization() = delete;

    /// A new formatter whose surrogate selector holds the five surrogates.
    static std::shared_ptr<Engine::BinaryFormatter> MakeBinaryFormatter();
    /// The shared formatter, made on first use. It is immutable and holds nothing between calls,
    /// so any thread may use it.
    static const Engine::BinaryFormatter& GetBinaryFormatter();

    /// Writes the graph rooted at `graph` (an empty reference: no root) with the shared formatter.
    static void Serialize(Engine::BinaryWriter& writer, const Engine::ValueRef& graph);
    /// The same into a stream; a failing stream raises std::ios_base::failure.
    static void Serialize(std::ostream& serializationStream, const Engine::ValueRef& graph);

    /// Reads one graph and gives its root (an empty Value for no root).
    static Engine::Value Deserialize(Engine::BinaryReader& reader);
    /// The same from a stream, which is left just after the graph when it can seek.
    static Engine::Value Deserialize(std::istream& serializationStream);

    /// One graph whose root is a T (for a shared pointer, or a shared pointer to a derived type);
    /// no root gives a default T (null), a root of another type raises BinaryFormatError.
    template <class T>
    static T Deserialize(Engine::BinaryReader& reader) {
        return GetBinaryFormatter().Deserialize<T>(reader);
    }
    template <class T>
    static T Deserialize(std::istream& serializationStream) {
        Engine::Value root = DeserializeFromStream(serializationStream, &Engine::TypeOf<T>());
        if (!root.HasValue()) {
            return T{};
        }
        return std::move(root.As<T>());
    }

private:
    static Engine::Value DeserializeFromStream(std::istream& stream, const Engine::TypeInfo* root);
};

}  // namespace Oskel
