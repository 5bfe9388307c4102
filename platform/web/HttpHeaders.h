#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// HTTP header fields in the order they were added. Names compare without regard to case, and a
/// name may repeat (one entry per value), as HTTP allows.
class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    /// Adds a value; names or values holding CR, LF or NUL are refused with std::invalid_argument,
    /// so a header can never split a request.
    void Add(std::string name, std::string value);
    void Add(const std::string& name, const std::vector<std::string>& values);
    /// Removes every value of `name`, then adds `value` (or `values`).
    void Set(const std::string& name, std::string value);
    void Set(const std::string& name, const std::vector<std::string>& values);
    /// Removes every value of `name`; true when there was one.
    bool Remove(std::string_view name);
    void Clear() { entries_.clear(); }

    bool Contains(std::string_view name) const;
    /// The first value of `name`.
    std::optional<std::string> Get(std::string_view name) const;
    std::vector<std::string> GetValues(std::string_view name) const;

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// ASCII case-insensitive comparison, as header names need.
    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Entry> entries_;
};

}  // namespace Engine
