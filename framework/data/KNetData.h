#pragma once

#include <cstdint>
#include <memory>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
}  // namespace Engine

namespace Oskel {

/// Base of every record the game keeps in memory or serializes. Every described field of a derived
/// record takes part in the framework's serializers; `Read`/`Write` are for records that want a
/// hand-written binary form instead.
class KNetData {
public:
    KNetData() = default;
    KNetData(const KNetData&) = default;
    KNetData& operator=(const KNetData&) = default;
    virtual ~KNetData() = default;

    /// The record's identifier; 0 until someone sets it.
    virtual std::int64_t Guid() const { return _guid; }
    virtual void SetGuid(std::int64_t value) { _guid = value; }

    /// A shallow copy: a new record of the same concrete type with every field copied as it is.
    /// The concrete type must be registered with the reflection (it is how the copy finds the
    /// type); an unregistered one raises Engine::ReflectError rather than slicing the record.
    virtual std::unique_ptr<KNetData> Clone() const;

    /// Reads the record's hand-written binary form; the base record has none.
    virtual void Read(Engine::BinaryReader& reader);
    /// Writes the record's hand-written binary form; the base record has none.
    virtual void Write(Engine::BinaryWriter& writer) const;

private:
    std::int64_t _guid = 0;

    BOOST_DESCRIBE_CLASS(KNetData, (), (), (), (_guid))
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KNetData);
