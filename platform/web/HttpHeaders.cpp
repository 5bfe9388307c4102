/*
 * Stores header fields as an ordered list of pairs and searches it linearly, ignoring ASCII case.
 * Both Set overloads and the Add for several values go through the single-value Add, which checks
 * the field before storing it. Stored names are therefore never empty and hold no space, tab or
 * colon.
 */
#include "platform/web/HttpHeaders.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

namespace {

void CheckField(std::string_view text, const char* what) {
    // The length is given because the literal contains a NUL; without it the view would stop there
    // and cover only CR and LF.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw std::invalid_argument(std::string("HttpHeaders: the header ") + what +
                                    " holds a line break or NUL");
    }
}

// Maps only A to Z, so the result does not depend on the locale.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal would otherwise read past the end of a shorter
    // `b`.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

void HttpHeaders::Add(std::string name, std::string value) {
    if (name.empty()) {
        throw std::invalid_argument("HttpHeaders: a header needs a name");
    }
    CheckField(name, "name");
    CheckField(value, "value");
    if (name.find_first_of(" \t:") != std::string::npos) {
        throw std::invalid_argument("HttpHeaders: the header name '" + name + "' holds a space or colon");
    }
    entries_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Add(const std::string& name, const std::vector<std::string>& values) {
    for (const std::string& value : values) {
        Add(name, value);
    }
}

// The new value goes to the end of the list, not to the old one's position.
void HttpHeaders::Set(const std::string& name, std::string value) {
    Remove(name);
    Add(name, std::move(value));
}

// An empty `values` leaves the name removed.
void HttpHeaders::Set(const std::string& name, const std::vector<std::string>& values) {
    Remove(name);
    Add(name, values);
}

bool HttpHeaders::Remove(std::string_view name) {
    const auto removed = std::remove_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& entry) { return NamesEqual(entry.first, name); });
    const bool any = removed != entries_.end();
    entries_.erase(removed, entries_.end());
    return any;
}

bool HttpHeaders::Contains(std::string_view name) const {
    return Get(name).has_value();
}

// Returns a copy; a header present with an empty value differs from nullopt.
std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (NamesEqual(entry.first, name)) {
            return entry.second;
        }
    }
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::GetValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const Entry& entry : entries_) {
        if (NamesEqual(entry.first, name)) {
            values.push_back(entry.second);
        }
    }
    return values;
}

}  // namespace Engine
