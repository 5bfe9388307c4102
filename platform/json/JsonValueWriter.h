#pragma once

// How reflected values are spelled in JSON, write side: see JsonValueReader.h, which reads what
// this writes.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflect/ValueRef.h"

namespace Engine {

/// Writes reflected values as JSON (member order kept), the way JsonValueReader reads them.
class JsonValueWriter {
public:
    /// Writes an object-reference value: a path, an asset or null.
    using ReferenceWriter = std::function<nlohmann::ordered_json(const ValueRef& reference)>;
    /// Reports what cannot be written faithfully; the value is written as the nearest readable thing.
    using Warn = std::function<void(const std::string& text)>;

    /// Containers (records, arrays, maps) nested deeper than this are written as null, with a
    /// warning: no reader takes a deeper document, and writing recurses once per level.
    static constexpr int kMaxDepth = 512;

    /// `fieldPath` as for the reader: extended while struct fields are written, for the warnings.
    JsonValueWriter(std::string& fieldPath, ReferenceWriter references, Warn warn);

    nlohmann::ordered_json Write(const ValueRef& value);
    /// The described fields of `object` (const ones left out), as an object of name → value.
    nlohmann::ordered_json WriteFields(const ValueRef& object);

    /// The shortest decimal that reads back as the same float, so files say 0.1 rather than
    /// 0.10000000149011612 and still round-trip exactly.
    static double ShortestDouble(float value);

private:
    nlohmann::ordered_json WriteValue(const ValueRef& value);
    nlohmann::ordered_json Pointer(const ValueRef& value);
    nlohmann::ordered_json Primitive(const ValueRef& value);
    std::string KeyText(const ValueRef& key);

    std::string& field_;
    ReferenceWriter references_;
    Warn warn_;
    int depth_ = 0;
    /// The objects of the pointers being written, outermost first: a pointer back to one of them
    /// is a cycle, which JSON cannot spell.
    std::vector<const void*> pointees_;
};

}  // namespace Engine
