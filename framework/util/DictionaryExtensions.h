#pragma once

#include <vector>

namespace Oskel {

/// Map helpers of the toolbox, for std::map and std::unordered_map alike.
class DictionaryExtensions {
public:
    DictionaryExtensions() = delete;

    /// The value under `key`, or `defValue`.
    template <class Map, class K, class V>
    static typename Map::mapped_type GetValue(const Map& dic, const K& key, const V& defValue) {
        const auto it = dic.find(key);
        return it == dic.end() ? typename Map::mapped_type(defValue) : it->second;
    }
    /// Stores `value` under `key`, replacing an earlier one.
    template <class Map, class K, class V>
    static void SetValue(Map& dic, const K& key, V&& value) {
        dic.insert_or_assign(key, std::forward<V>(value));
    }
    /// Stores `value` only when `key` is absent; true when stored.
    template <class Map, class K, class V>
    static bool TryAdd(Map& dic, const K& key, V&& value) {
        return dic.try_emplace(key, std::forward<V>(value)).second;
    }
    /// Removes `key` when present.
    template <class Map, class K>
    static void TryRemove(Map& dic, const K& key) {
        dic.erase(key);
    }
    /// Removes every entry whose value satisfies `predicate`: the keys first, then the removal, so
    /// the predicate never sees a map changing under it.
    template <class Map, class Predicate>
    static void RemoveAll(Map& dic, Predicate predicate) {
        std::vector<typename Map::key_type> keys;
        for (const auto& [key, value] : dic) {
            if (predicate(value)) {
                keys.push_back(key);
            }
        }
        for (const auto& key : keys) {
            dic.erase(key);
        }
    }
};

}  // namespace Oskel
