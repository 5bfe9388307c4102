#pragma once

#include <map>

namespace Oskel {

/// A map from K1 to maps from K2 to V; indexing by K1 makes the inner map on first use.
template <class K1, class K2, class V>
class MultiKeyDictionary : public std::map<K1, std::map<K2, V>> {
public:
    /// True when the inner map for key1 exists and holds key2 (nothing is made on the way).
    bool ContainsKey(const K1& key1, const K2& key2) const {
        const auto inner = this->find(key1);
        return inner != this->end() && inner->second.contains(key2);
    }
};

}  // namespace Oskel
