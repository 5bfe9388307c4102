/*
 * Maps a type, identified by the address of its TypeInfo, to the surrogate that stores it.
 * AddSurrogate checks its arguments before it changes the map, so a refused call leaves earlier
 * entries as they were.
 */
#include "platform/io/SurrogateSelector.h"

#include <stdexcept>
#include <utility>

namespace Engine {

void SurrogateSelector::AddSurrogate(const TypeInfo& type,
                                     std::shared_ptr<const SerializationSurrogate> surrogate) {
    if (surrogate == nullptr) {
        throw std::invalid_argument("SurrogateSelector: no surrogate given for " + type.QualifiedName());
    }
    if (type.Kind() != TypeKind::Class) {
        throw std::invalid_argument("SurrogateSelector: " + type.QualifiedName() +
                                    " is not a class; only classes are stored through surrogates");
    }
    surrogates_[&type] = std::move(surrogate);
}

// The pointer is borrowed: the map's shared_ptr keeps the surrogate alive, and replacing the entry
// may end it. Base classes are not searched.
const SerializationSurrogate* SurrogateSelector::GetSurrogate(const TypeInfo& type) const {
    const auto found = surrogates_.find(&type);
    return found == surrogates_.end() ? nullptr : found->second.get();
}

}  // namespace Engine
