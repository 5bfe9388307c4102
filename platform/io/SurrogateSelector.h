#pragma once

#include <memory>
#include <unordered_map>

#include "platform/io/SerializationSurrogate.h"
#include "platform/reflect/TypeInfo.h"

namespace Engine {

/// Which types a BinaryFormatter stores through a surrogate. Filled once, then only read: a
/// formatter shares it, and may be used from several threads.
class SurrogateSelector {
public:
    /// Stores values of exactly `type` (a class) through `surrogate`, replacing an earlier one.
    void AddSurrogate(const TypeInfo& type, std::shared_ptr<const SerializationSurrogate> surrogate);
    /// The surrogate for exactly `type`, or null.
    const SerializationSurrogate* GetSurrogate(const TypeInfo& type) const;
    std::size_t Count() const { return surrogates_.size(); }

private:
    std::unordered_map<const TypeInfo*, std::shared_ptr<const SerializationSurrogate>> surrogates_;
};

}  // namespace Engine
