#include "platform/io/BinaryFormatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'P', 'R', 'G', 'F'};

enum class Form : std::uint8_t { Fields = 0, Surrogate = 1 };

/// Elements of a type that takes no bytes at all (a record without saved fields) are capped at
/// this many, since the bytes left cannot bound them.
constexpr std::uint32_t kMaxEmptyElements = 65536;

std::size_t EncodedLength(std::uint32_t value) {
    std::size_t length = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++length;
    }
    return length;
}

/// The fields of a record that make its saved state, in the reflection's order.
std::vector<const FieldInfo*> SerializedFields(const TypeInfo& type) {
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo* field : type.Fields()) {
        if (IsSerializedField(*field)) {
            fields.push_back(field);
        }
    }
    return fields;
}

/// How a value of a type is written and read, settled once per type rather than per value: a number
/// (of that primitive) or text straight from and into its memory; anything else by the walk over its
/// kind.
struct Plain {
    PrimitiveKind number = PrimitiveKind::None;
    bool text = false;
    bool IsWalked() const { return !text && number == PrimitiveKind::None; }
};

/// Exactly the C++ types the format has a primitive for: long long and unsigned long long (the
/// second names of 64-bit integers here) have none.
Plain PlainOf(const TypeInfo& type) {
    if (type.Kind() == TypeKind::String) {
        return {PrimitiveKind::None, true};
    }
    const bool secondName = (type.Primitive() == PrimitiveKind::Int64 && &type != &TypeOf<std::int64_t>()) ||
                            (type.Primitive() == PrimitiveKind::UInt64 && &type != &TypeOf<std::uint64_t>());
    return {secondName ? PrimitiveKind::None : type.Primitive(), false};
}

/// Where a field of a record type is, in the records of exactly that type the walk meets. A field
/// the type itself declares lies at the same distance from the start of every one of them: learnt
/// from the first record, that spares the reflection's indirect call per field for the thousands
/// after. (An inherited field is found through the reflection every time.)
struct FieldPlace {
    static constexpr std::ptrdiff_t kUnknown = -1;

    const FieldInfo* field = nullptr;
    mutable std::ptrdiff_t offset = kUnknown;

    /// The field's memory in `record`, a record of the type whose entry holds this place.
    void* In(const ValueRef& record) const {
        auto* const start = static_cast<std::uint8_t*>(record.Data());
        if (offset != kUnknown) {
            return start + offset;
        }
        void* const data = field->Ref(record).Data();
        if (&field->DeclaringType() == record.Type()) {
            offset = static_cast<std::uint8_t*>(data) - start;
        }
        return data;
    }
    /// The same as a reference, read-only when the record is.
    ValueRef RefIn(const ValueRef& record) const {
        return ValueRef(In(record), field->Type(), record.IsReadOnly());
    }
};

/// A saved field of a record with the way its type is written and read.
struct FieldStep {
    FieldPlace place;
    Plain plain;
    const FieldInfo& Field() const { return *place.field; }
};

std::vector<FieldStep> FieldSteps(const TypeInfo& type) {
    std::vector<FieldStep> steps;
    for (const FieldInfo* field : SerializedFields(type)) {
        steps.push_back({{field}, PlainOf(field->Type())});
    }
    return steps;
}

using MemberType = SerializationInfo::MemberType;

/// A member of a surrogate that stores some of a value's own fields unchanged (StoredFields),
/// copied straight from and into its field.
struct StoredStep {
    std::string_view name;
    MemberType type = MemberType::Boolean;
    FieldPlace place;
    /// The bytes of its value, and where they are in the entry's stored bytes.
    std::size_t size = 0;
    std::size_t at = 0;
};

/// The C++ type of a member's value; null for text, which is never a stored field.
const TypeInfo* MemberTypeInfo(MemberType type) {
    switch (type) {
        case MemberType::Boolean:
            return &TypeOf<bool>();
        case MemberType::Byte:
            return &TypeOf<std::uint8_t>();
        case MemberType::Int32:
            return &TypeOf<std::int32_t>();
        case MemberType::UInt32:
            return &TypeOf<std::uint32_t>();
        case MemberType::Int64:
            return &TypeOf<std::int64_t>();
        case MemberType::Single:
            return &TypeOf<float>();
        case MemberType::Double:
            return &TypeOf<double>();
        case MemberType::String:
            break;
    }
    return nullptr;
}

/// A surrogate's stored fields found on `type`. Empty, so that the surrogate itself is asked for
/// every value, when it declares none or a declaration does not hold: a name that is not a
/// writable field of exactly its member's type, that repeats, or that is empty or too long for a
/// one-byte length; more members than a one-byte count.
std::vector<StoredStep> StoredSteps(const SerializationSurrogate& surrogate, const TypeInfo& type) {
    const auto stored = surrogate.StoredFields();
    if (stored.size() >= 0x80) {
        return {};
    }
    std::vector<StoredStep> steps;
    for (const SerializationSurrogate::StoredField& member : stored) {
        const FieldInfo* field = type.FindField(member.name);
        const bool repeated = std::any_of(steps.begin(), steps.end(),
                                          [&](const StoredStep& step) { return step.name == member.name; });
        if (field == nullptr || field->IsConst() || &field->Type() != MemberTypeInfo(member.type) ||
            member.name.empty() || member.name.size() >= 0x80 || repeated) {
            return {};
        }
        steps.push_back({member.name, member.type, {field}, field->Type().Size()});
    }
    return steps;
}

/// What the writer writes for a surrogate's stored fields, as WriteMember writes members: their
/// count, then each one's name, type tag and value (left 0 here); `steps` learn where their values go.
std::vector<std::uint8_t> StoredBytes(std::vector<StoredStep>& steps) {
    BinaryWriter bytes;
    bytes.Write7BitEncodedInt(static_cast<std::uint32_t>(steps.size()));
    for (StoredStep& step : steps) {
        bytes.Write(step.name);
        bytes.Write(static_cast<std::uint8_t>(step.type));
        step.at = bytes.Size();
        bytes.WriteBytes(std::vector<std::uint8_t>(step.size));
    }
    return bytes.Bytes();
}

/// A stored field's value as the bits BinaryWriter writes for its member type.
std::uint64_t StoredBits(MemberType type, const void* data) {
    switch (type) {
        case MemberType::Boolean:
            return *static_cast<const bool*>(data) ? 1 : 0;
        case MemberType::Byte:
            return *static_cast<const std::uint8_t*>(data);
        case MemberType::Int32:
            return static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(data));
        case MemberType::UInt32:
            return *static_cast<const std::uint32_t*>(data);
        case MemberType::Int64:
            return static_cast<std::uint64_t>(*static_cast<const std::int64_t*>(data));
        case MemberType::Single:
            return std::bit_cast<std::uint32_t>(*static_cast<const float*>(data));
        case MemberType::Double:
            return std::bit_cast<std::uint64_t>(*static_cast<const double*>(data));
        case MemberType::String:
            break;
    }
    return 0;
}

/// The other way: a stored field set from the bits read for its member (a Boolean's checked to be 0 or 1).
void SetStoredBits(MemberType type, void* data, std::uint64_t bits) {
    switch (type) {
        case MemberType::Boolean:
            *static_cast<bool*>(data) = bits != 0;
            return;
        case MemberType::Byte:
            *static_cast<std::uint8_t*>(data) = static_cast<std::uint8_t>(bits);
            return;
        case MemberType::Int32:
            *static_cast<std::int32_t*>(data) = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
            return;
        case MemberType::UInt32:
            *static_cast<std::uint32_t*>(data) = static_cast<std::uint32_t>(bits);
            return;
        case MemberType::Int64:
            *static_cast<std::int64_t*>(data) = static_cast<std::int64_t>(bits);
            return;
        case MemberType::Single:
            *static_cast<float*>(data) = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            return;
        case MemberType::Double:
            *static_cast<double*>(data) = std::bit_cast<double>(bits);
            return;
        case MemberType::String:
            return;
    }
}

/// The little-endian value of `size` bytes (1, 4 or 8: a member's value).
std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        // Whole loads where the host's order is the stream's.
        if (size == 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, bytes, 4);
            return value;
        }
        if (size == 8) {
            std::uint64_t value = 0;
            std::memcpy(&value, bytes, 8);
            return value;
        }
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

/// The other way: `bits` as `size` little-endian bytes at `bytes`.
void PutLittleEndian(std::uint8_t* bytes, std::size_t size, std::uint64_t bits) {
    if constexpr (std::endian::native == std::endian::little) {
        if (size == 4) {
            const auto value = static_cast<std::uint32_t>(bits);
            std::memcpy(bytes, &value, 4);
            return;
        }
        if (size == 8) {
            std::memcpy(bytes, &bits, 8);
            return;
        }
    }
    for (std::size_t i = 0; i < size; ++i, bits >>= 8) {
        bytes[i] = static_cast<std::uint8_t>(bits);
    }
}

/// Elements 0 to count - 1 of the vector or array `sequence` (not a std::vector<bool>, whose
/// elements are bits). They lie one after another, their type's size apart, so thousands of them
/// are reached without a lookup each.
template <class Visit>
void ForEachElement(const ValueRef& sequence, std::size_t count, Visit&& visit) {
    if (count == 0) {
        return;
    }
    const ValueRef first = sequence.Element(0);
    auto* const data = static_cast<std::uint8_t*>(first.Data());
    const std::size_t size = first.Type()->Size();
    for (std::size_t i = 0; i < count; ++i) {
        visit(ValueRef(data + i * size, *first.Type(), first.IsReadOnly()));
    }
}

/// The last table entries looked up, by type: records come by the thousand, of a few types at once,
/// and a slot is cheaper than a hash lookup.
template <class Entry>
class RecentEntries {
public:
    Entry* Find(const TypeInfo* type) const {
        const Slot& slot = slots_[SlotOf(type)];
        return slot.type == type ? slot.entry : nullptr;
    }
    void Remember(const TypeInfo* type, Entry* entry) { slots_[SlotOf(type)] = {type, entry}; }

private:
    static constexpr std::size_t kSlots = 16;
    struct Slot {
        const TypeInfo* type = nullptr;
        Entry* entry = nullptr;
    };
    static std::size_t SlotOf(const TypeInfo* type) {
        // The top bits of a Fibonacci hash of the address.
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15u) >> 60);
    }
    std::array<Slot, kSlots> slots_{};
};

/// Names quoted from a stream, made safe for a one-line message.
std::string Shown(std::string_view text) {
    constexpr std::size_t kLongest = 120;
    std::string shown;
    for (const char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    if (text.size() > kLongest) {
        shown += "...";
    }
    return "'" + shown + "'";
}

}  // namespace

// ---- writing ------------------------------------------------------------------------------------

class BinaryFormatter::Writing {
public:
    explicit Writing(const SurrogateSelector* surrogates) : surrogates_(surrogates) {}

    void Write(BinaryWriter& out, const ValueRef& graph) {
        if (graph) {
            WriteValue(graph, 0);
        }
        out.WriteBytes(kMagic);
        out.Write(kVersion);
        out.Write(graph ? std::string_view(graph.Type()->QualifiedName()) : std::string_view());
        out.Write7BitEncodedInt(static_cast<std::uint32_t>(table_.size()));
        for (const TypeInfo* type : table_) {
            const Entry& entry = entries_.at(type);
            out.Write(std::string_view(type->QualifiedName()));
            if (entry.surrogate != nullptr) {
                out.Write(static_cast<std::uint8_t>(Form::Surrogate));
                continue;
            }
            out.Write(static_cast<std::uint8_t>(Form::Fields));
            out.Write7BitEncodedInt(static_cast<std::uint32_t>(entry.fields.size()));
            for (const FieldStep& step : entry.fields) {
                out.Write(std::string_view(step.Field().Name()));
                out.Write(std::string_view(step.Field().Type().QualifiedName()));
            }
        }
        out.WriteBytes(body_.Bytes());
    }

private:
    struct Entry {
        std::uint32_t index = 0;
        std::vector<FieldStep> fields;
        const SerializationSurrogate* surrogate = nullptr;
        std::vector<StoredStep> stored;
        /// What WriteStored writes, the values left 0.
        std::vector<std::uint8_t> storedBytes;
    };

    const Entry& Register(const TypeInfo& type) {
        if (const Entry* recent = recent_.Find(&type)) {
            return *recent;
        }
        auto found = entries_.find(&type);
        if (found == entries_.end()) {
            Entry entry;
            entry.index = static_cast<std::uint32_t>(table_.size());
            entry.surrogate = surrogates_ != nullptr ? surrogates_->GetSurrogate(type) : nullptr;
            if (entry.surrogate == nullptr) {
                entry.fields = FieldSteps(type);
            } else {
                entry.stored = StoredSteps(*entry.surrogate, type);
                entry.storedBytes = StoredBytes(entry.stored);
            }
            table_.push_back(&type);
            found = entries_.emplace(&type, std::move(entry)).first;
        }
        // Map nodes stay where they are as the map grows.
        recent_.Remember(&type, &found->second);
        return found->second;
    }

    void Count(std::size_t count) {
        if (count > std::numeric_limits<std::uint32_t>::max()) {
            throw SerializationError("BinaryFormatter: a container of " + std::to_string(count) +
                                     " elements is more than a graph can hold");
        }
        body_.Write7BitEncodedInt(static_cast<std::uint32_t>(count));
    }

    /// A number or text (never a walked value) from `data`, which holds exactly that type.
    void WritePlain(Plain plain, const void* data) {
        if (plain.text) {
            return body_.Write(std::string_view(*static_cast<const std::string*>(data)));
        }
        switch (plain.number) {
            case PrimitiveKind::Bool:
                return body_.Write(*static_cast<const bool*>(data));
            case PrimitiveKind::Char:
                return body_.Write(static_cast<std::uint8_t>(*static_cast<const char*>(data)));
            case PrimitiveKind::Int8:
                return body_.Write(*static_cast<const std::int8_t*>(data));
            case PrimitiveKind::UInt8:
                return body_.Write(*static_cast<const std::uint8_t*>(data));
            case PrimitiveKind::Int16:
                return body_.Write(*static_cast<const std::int16_t*>(data));
            case PrimitiveKind::UInt16:
                return body_.Write(*static_cast<const std::uint16_t*>(data));
            case PrimitiveKind::Int32:
                return body_.Write(*static_cast<const std::int32_t*>(data));
            case PrimitiveKind::UInt32:
                return body_.Write(*static_cast<const std::uint32_t*>(data));
            case PrimitiveKind::Int64:
                return body_.Write(*static_cast<const std::int64_t*>(data));
            case PrimitiveKind::UInt64:
                return body_.Write(*static_cast<const std::uint64_t*>(data));
            case PrimitiveKind::Float:
                return body_.Write(*static_cast<const float*>(data));
            case PrimitiveKind::Double:
                return body_.Write(*static_cast<const double*>(data));
            case PrimitiveKind::None:
                break;
        }
    }

    void WritePrimitive(const ValueRef& value) {
        const Plain plain = PlainOf(*value.Type());
        if (plain.IsWalked()) {
            throw SerializationError("BinaryFormatter: unsupported primitive " +
                                     value.Type()->QualifiedName());
        }
        WritePlain(plain, value.Data());
    }

    void WriteField(const FieldStep& step, const ValueRef& object, int depth) {
        if (step.plain.IsWalked() || depth + 1 > kMaxDepth) {
            return WriteValue(step.place.RefIn(object), depth + 1);
        }
        WritePlain(step.plain, step.place.In(object));
    }

    /// What WriteMember writes for the members the surrogate would give, from the fields: the
    /// entry's bytes with each member's value filled in, appended at once.
    void WriteStored(const Entry& entry, const ValueRef& value) {
        scratch_.assign(entry.storedBytes.begin(), entry.storedBytes.end());
        for (const StoredStep& step : entry.stored) {
            PutLittleEndian(scratch_.data() + step.at, step.size,
                            StoredBits(step.type, step.place.In(value)));
        }
        body_.WriteBytes(scratch_);
    }

    void WriteMember(const SerializationInfo::Member& member) {
        body_.Write(std::string_view(member.name));
        body_.Write(static_cast<std::uint8_t>(member.Type()));
        std::visit(
            [this](const auto& data) {
                using T = std::decay_t<decltype(data)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    body_.Write(std::string_view(data));
                } else {
                    body_.Write(data);
                }
            },
            member.value);
    }

    void WriteClass(const ValueRef& value, int depth) {
        const Entry& entry = Register(*value.Type());
        if (!entry.stored.empty()) {
            return WriteStored(entry, value.AsReadOnly());
        }
        if (entry.surrogate != nullptr) {
            info_.Clear();
            entry.surrogate->GetObjectData(value.AsReadOnly(), info_);
            Count(info_.MemberCount());
            for (const SerializationInfo::Member& member : info_.Members()) {
                WriteMember(member);
            }
            return;
        }
        const ValueRef object = value.AsReadOnly();
        for (const FieldStep& step : entry.fields) {
            WriteField(step, object, depth);
        }
    }

    void WriteShared(const ValueRef& value, int depth) {
        const ValueRef pointee = value.Pointee();
        if (!pointee) {
            body_.Write7BitEncodedInt(0);
            return;
        }
        // The complete object's address: two pointers to one object, whatever their declared
        // types, are one object.
        const auto [known, added] =
            objects_.emplace(pointee.Data(), static_cast<std::uint32_t>(objects_.size() + 1));
        body_.Write7BitEncodedInt(known->second);
        if (!added) {
            return;
        }
        WritePointee(value, pointee, depth);
    }

    void WritePointee(const ValueRef& pointer, const ValueRef& pointee, int depth) {
        if (pointer.Type()->ElementType()->Kind() == TypeKind::Class) {
            body_.Write7BitEncodedInt(Register(*pointee.Type()).index);
        }
        WriteValue(pointee, depth + 1);
    }

    void WriteValue(const ValueRef& value, int depth) {
        const TypeInfo& type = *value.Type();
        if (depth > kMaxDepth) {
            throw SerializationError("BinaryFormatter: the graph nests deeper than " +
                                     std::to_string(kMaxDepth) + " levels (at a " + type.QualifiedName() +
                                     ")");
        }
        switch (type.Kind()) {
            case TypeKind::Primitive:
                return WritePrimitive(value);
            case TypeKind::String:
                return WritePlain({PrimitiveKind::None, true}, value.Data());
            case TypeKind::Enum:
                return body_.Write(type.Enum()->ToInteger(value));
            case TypeKind::Class:
                return WriteClass(value, depth);
            case TypeKind::Vector:
            case TypeKind::Array: {
                const std::size_t count = value.Count();
                if (type.Kind() == TypeKind::Vector) {
                    Count(count);
                }
                if (type.Kind() == TypeKind::Vector &&
                    type.ElementType()->Primitive() == PrimitiveKind::Bool) {
                    // std::vector<bool> keeps bits, which have no address to refer to.
                    for (std::size_t i = 0; i < count; ++i) {
                        body_.Write(value.ElementValue(i).As<bool>());
                    }
                    return;
                }
                ForEachElement(value, count,
                               [&](const ValueRef& element) { WriteValue(element, depth + 1); });
                return;
            }
            case TypeKind::Map: {
                const auto entries = value.Entries();
                Count(entries.size());
                for (const auto& [key, item] : entries) {
                    WriteValue(key, depth + 1);
                    WriteValue(item, depth + 1);
                }
                return;
            }
            case TypeKind::Optional: {
                const ValueRef held = value.OptionalValue();
                body_.Write(static_cast<bool>(held));
                if (held) {
                    WriteValue(held, depth + 1);
                }
                return;
            }
            case TypeKind::Pointer: {
                if (type.Pointer() == PointerKind::Shared) {
                    return WriteShared(value, depth);
                }
                const ValueRef pointee = value.Pointee();
                body_.Write(static_cast<bool>(pointee));
                if (pointee) {
                    WritePointee(value, pointee, depth);
                }
                return;
            }
            case TypeKind::ObjectRef:
                throw SerializationError("BinaryFormatter: a " + type.QualifiedName() +
                                         " refers to an engine object, which a binary graph cannot hold");
            case TypeKind::Opaque:
                break;
        }
        throw SerializationError("BinaryFormatter: the type " + type.QualifiedName() +
                                 " is not serializable (the reflection cannot look into it)");
    }

    const SurrogateSelector* surrogates_;
    BinaryWriter body_;
    std::vector<const TypeInfo*> table_;
    std::unordered_map<const TypeInfo*, Entry> entries_;
    RecentEntries<const Entry> recent_;
    std::unordered_map<const void*, std::uint32_t> objects_;
    SerializationInfo info_;
    std::vector<std::uint8_t> scratch_;
};

void BinaryFormatter::Serialize(BinaryWriter& writer, const ValueRef& graph) const {
    Writing writing(surrogates_.get());
    try {
        writing.Write(writer, graph);
    } catch (const ReflectError& error) {
        throw SerializationError(std::string("BinaryFormatter: ") + error.what());
    }
}

// ---- reading ------------------------------------------------------------------------------------

class BinaryFormatter::Reading {
public:
    Reading(const SurrogateSelector* surrogates, BinaryReader& reader)
        : surrogates_(surrogates), in_(reader) {}

    Value Read(const TypeInfo* expected) {
        for (const std::uint8_t byte : kMagic) {
            if (in_.ReadByte() != byte) {
                Fail("not an object graph (its first bytes are not \"PRGF\")");
            }
        }
        const std::uint16_t version = in_.ReadUInt16();
        if (version != kVersion) {
            Fail("an object graph of version " + std::to_string(version) + "; this reader reads version " +
                 std::to_string(kVersion));
        }
        const std::string rootName = ReadText();
        ReadTable();
        if (rootName.empty()) {
            if (!table_.empty()) {
                Fail("a graph without a root lists types");
            }
            return Value();
        }
        const TypeInfo* rootType = nullptr;
        bool convert = false;
        if (expected != nullptr && rootName == expected->QualifiedName()) {
            rootType = expected;
        } else {
            rootType = Known(rootName);
            if (expected != nullptr) {
                convert = rootType != nullptr && expected->Pointer() == PointerKind::Shared &&
                          rootType->Pointer() == PointerKind::Shared &&
                          rootType->ElementType()->IsSameOrDerivedFrom(*expected->ElementType());
                if (!convert) {
                    Fail("the graph's root is a " + Shown(rootName) + ", not a " + expected->QualifiedName());
                }
            } else if (rootType == nullptr) {
                Fail("the graph's root type " + Shown(rootName) + " is unknown");
            }
        }
        if (!IsSerializable(*rootType) || !rootType->CanCreate()) {
            Fail("the graph's root type " + rootType->QualifiedName() + " cannot be read");
        }
        Value root = rootType->Create();
        try {
            ReadValue(ValueRef(root), 0);
            if (encountered_ != table_.size()) {
                Fail("the type table lists " + std::to_string(table_.size()) + " types, the graph uses " +
                     std::to_string(encountered_));
            }
        } catch (...) {
            // The objects read so far may point at each other (a cycle is complete before the
            // stream breaks off): unlinked, they are freed with the failure.
            for (const Object& object : objects_) {
                Unlink(ValueRef(object.pointer.get(), *object.type));
            }
            throw;
        }
        if (!convert) {
            return root;
        }
        Value converted = expected->Create();
        const ValueRef pointer(root);
        if (const ValueRef pointee = pointer.Pointee()) {
            ValueRef(converted).SetShared(pointer.SharedPointee(), *pointee.Type());
        }
        return converted;
    }

private:
    struct Entry {
        std::uint32_t index = 0;
        const TypeInfo* type = nullptr;
        std::vector<FieldStep> fields;
        const SerializationSurrogate* surrogate = nullptr;
        std::vector<StoredStep> stored;
        std::vector<std::uint8_t> storedBytes;
    };
    struct Object {
        std::shared_ptr<void> pointer;
        const TypeInfo* type = nullptr;
    };

    /// Empties every shared pointer held in `value` (inside records, containers and uniquely owned
    /// objects, which no other pointer reaches).
    static void Unlink(const ValueRef& value) {
        const TypeInfo& type = *value.Type();
        switch (type.Kind()) {
            case TypeKind::Class:
                for (const FieldInfo* field : type.Fields()) {
                    if (IsSerializedField(*field)) {
                        Unlink(field->Ref(value));
                    }
                }
                return;
            case TypeKind::Vector:
            case TypeKind::Array:
                if (type.ElementType()->Primitive() == PrimitiveKind::None) {
                    for (std::size_t i = 0, count = value.Count(); i < count; ++i) {
                        Unlink(value.Element(i));
                    }
                }
                return;
            case TypeKind::Map:
                for (const auto& entry : value.Entries()) {
                    Unlink(entry.second);
                }
                return;
            case TypeKind::Optional:
                if (const ValueRef held = value.OptionalValue()) {
                    Unlink(held);
                }
                return;
            case TypeKind::Pointer:
                if (type.Pointer() == PointerKind::Shared) {
                    value.Clear();
                } else if (const ValueRef pointee = value.Pointee()) {
                    Unlink(pointee);
                }
                return;
            default:
                return;
        }
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw BinaryFormatError("BinaryFormatter: " + message + " (at byte " +
                                std::to_string(in_.Position()) + ")");
    }

    /// A type known to the reflection under exactly `name`; null otherwise.
    static const TypeInfo* Known(const std::string& name) {
        const TypeInfo* type = TypeRegistry::Find(name);
        return type != nullptr && type->QualifiedName() == name ? type : nullptr;
    }

    std::uint32_t ReadCount() {
        // Most counts and lengths are below 128: one byte, which is always the shortest form.
        if (const auto rest = in_.Unread(); !rest.empty() && rest[0] < 0x80) {
            in_.Skip(1);
            return rest[0];
        }
        const std::size_t start = in_.Position();
        const std::uint32_t value = in_.Read7BitEncodedInt();
        if (in_.Position() - start != EncodedLength(value)) {
            Fail("a count is written in more bytes than it needs");
        }
        return value;
    }

    /// A length and that many bytes, in place in the stream.
    std::string_view ReadTextView() {
        const std::uint32_t length = ReadCount();
        const std::span<const std::uint8_t> bytes = in_.ReadSpan(length);
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

    std::string ReadText() { return std::string(ReadTextView()); }

    bool ReadFlag() {
        const std::uint8_t byte = in_.ReadByte();
        if (byte > 1) {
            Fail("a flag byte " + std::to_string(byte) + " where 0 or 1 belongs");
        }
        return byte == 1;
    }

    void ReadTable() {
        const std::uint32_t count = ReadCount();
        // Each entry takes at least a name's length, a name byte and its form.
        if (count > in_.Remaining() / 3) {
            Fail("a type table of " + std::to_string(count) + " entries in " +
                 std::to_string(in_.Remaining()) + " bytes");
        }
        table_.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string name = ReadText();
            const TypeInfo* type = Known(name);
            if (type == nullptr || type->Kind() != TypeKind::Class) {
                Fail("the type table names " + Shown(name) + ", which is not a known record type");
            }
            if (entries_.contains(type)) {
                Fail("the type table names " + type->QualifiedName() + " twice");
            }
            Entry entry;
            entry.index = i;
            entry.type = type;
            entry.surrogate = surrogates_ != nullptr ? surrogates_->GetSurrogate(*type) : nullptr;
            const std::uint8_t form = in_.ReadByte();
            if (form > static_cast<std::uint8_t>(Form::Surrogate)) {
                Fail("an unknown form " + std::to_string(form) + " for " + type->QualifiedName());
            }
            if ((form == static_cast<std::uint8_t>(Form::Surrogate)) != (entry.surrogate != nullptr)) {
                Fail(entry.surrogate != nullptr ? "the graph stores " + type->QualifiedName() +
                                                      " field by field; this reader by a surrogate"
                                                : "the graph stores " + type->QualifiedName() +
                                                      " by a surrogate this reader does not have");
            }
            if (entry.surrogate != nullptr) {
                entry.stored = StoredSteps(*entry.surrogate, *type);
                entry.storedBytes = StoredBytes(entry.stored);
            } else {
                entry.fields = FieldSteps(*type);
                const std::uint32_t fieldCount = ReadCount();
                if (fieldCount != entry.fields.size()) {
                    Fail("the graph's " + type->QualifiedName() + " has " + std::to_string(fieldCount) +
                         " fields, this one " + std::to_string(entry.fields.size()));
                }
                for (const FieldStep& step : entry.fields) {
                    const FieldInfo* field = &step.Field();
                    const std::string fieldName = ReadText();
                    const std::string typeName = ReadText();
                    if (fieldName != field->Name() || typeName != field->Type().QualifiedName()) {
                        Fail("the graph's " + type->QualifiedName() + " has the field " + Shown(fieldName) +
                             " (" + Shown(typeName) + ") where this one has '" + field->Name() + "' (" +
                             field->Type().QualifiedName() + ")");
                    }
                }
            }
            table_.push_back(type);
            entries_.emplace(type, std::move(entry));
        }
    }

    /// The table entry of a record being read; checks that the table lists records in the order
    /// the graph first uses them, as the writer writes it.
    const Entry& Encounter(const TypeInfo& type) {
        const Entry* entry = recent_.Find(&type);
        if (entry == nullptr) {
            const auto found = entries_.find(&type);
            if (found == entries_.end()) {
                Fail("the type table has no entry for " + type.QualifiedName());
            }
            entry = &found->second;
            recent_.Remember(&type, entry);
        }
        if (entry->index == encountered_) {
            ++encountered_;
        } else if (entry->index > encountered_) {
            Fail("the type table lists " + type.QualifiedName() + " before types the graph uses first");
        }
        return *entry;
    }

    const TypeInfo& ReadTypeIndex() {
        const std::uint32_t index = ReadCount();
        if (index >= table_.size()) {
            Fail("a type index " + std::to_string(index) + " past the table's " +
                 std::to_string(table_.size()) + " entries");
        }
        return *table_[index];
    }

    /// The fewest bytes a value of `type` takes, to check counts before allocating.
    std::size_t MinimumSize(const TypeInfo& type) {
        if (const auto found = minimumSizes_.find(&type); found != minimumSizes_.end()) {
            return found->second;
        }
        std::size_t size = 1;
        switch (type.Kind()) {
            case TypeKind::Primitive:
                size = type.Size();
                break;
            case TypeKind::Enum:
                size = 8;
                break;
            case TypeKind::Class:
                if (surrogates_ == nullptr || surrogates_->GetSurrogate(type) == nullptr) {
                    size = 0;
                    for (const FieldInfo* field : SerializedFields(type)) {
                        size += MinimumSize(field->Type());
                    }
                }
                break;
            case TypeKind::Array:
                size = type.ArrayLength() * MinimumSize(*type.ElementType());
                break;
            case TypeKind::ObjectRef:
            case TypeKind::Opaque:
                size = 0;
                break;
            default:
                break;
        }
        minimumSizes_.emplace(&type, size);
        return size;
    }

    void RequireElements(std::uint32_t count, std::size_t elementSize) {
        if (elementSize == 0 ? count > kMaxEmptyElements : count > in_.Remaining() / elementSize) {
            Fail("a count of " + std::to_string(count) + " elements in " + std::to_string(in_.Remaining()) +
                 " bytes");
        }
    }

    /// A number or text (never a walked value) into `data`, which holds exactly that type.
    void ReadPlain(Plain plain, void* data) {
        if (plain.text) {
            static_cast<std::string*>(data)->assign(ReadTextView());
            return;
        }
        switch (plain.number) {
            case PrimitiveKind::Bool:
                *static_cast<bool*>(data) = ReadFlag();
                return;
            case PrimitiveKind::Char:
                *static_cast<char*>(data) = static_cast<char>(in_.ReadByte());
                return;
            case PrimitiveKind::Int8:
                *static_cast<std::int8_t*>(data) = in_.ReadSByte();
                return;
            case PrimitiveKind::UInt8:
                *static_cast<std::uint8_t*>(data) = in_.ReadByte();
                return;
            case PrimitiveKind::Int16:
                *static_cast<std::int16_t*>(data) = in_.ReadInt16();
                return;
            case PrimitiveKind::UInt16:
                *static_cast<std::uint16_t*>(data) = in_.ReadUInt16();
                return;
            case PrimitiveKind::Int32:
                *static_cast<std::int32_t*>(data) = in_.ReadInt32();
                return;
            case PrimitiveKind::UInt32:
                *static_cast<std::uint32_t*>(data) = in_.ReadUInt32();
                return;
            case PrimitiveKind::Int64:
                *static_cast<std::int64_t*>(data) = in_.ReadInt64();
                return;
            case PrimitiveKind::UInt64:
                *static_cast<std::uint64_t*>(data) = in_.ReadUInt64();
                return;
            case PrimitiveKind::Float:
                *static_cast<float*>(data) = in_.ReadSingle();
                return;
            case PrimitiveKind::Double:
                *static_cast<double*>(data) = in_.ReadDouble();
                return;
            case PrimitiveKind::None:
                break;
        }
    }

    void ReadPrimitive(const ValueRef& target) {
        const Plain plain = PlainOf(*target.Type());
        if (plain.IsWalked()) {
            Fail("an unsupported primitive " + target.Type()->QualifiedName());
        }
        ReadPlain(plain, target.Data());
    }

    void ReadField(const FieldStep& step, const ValueRef& object, int depth) {
        if (step.plain.IsWalked() || depth + 1 > kMaxDepth) {
            return ReadValue(step.place.RefIn(object), depth + 1);
        }
        ReadPlain(step.plain, step.place.In(object));
    }

    /// Copies the members of a surrogate that stores fields unchanged straight into them, when the
    /// stream holds exactly what the writer writes for them. False, having read nothing, for
    /// anything else: the surrogate then reads it, or refuses it, as for any other surrogate.
    bool ReadStored(const Entry& entry, const ValueRef& target) {
        const std::span<const std::uint8_t> bytes = in_.Unread();
        const std::vector<std::uint8_t>& expected = entry.storedBytes;
        // As many bytes left after the count as ReadClass asks of that many members.
        if (bytes.size() < expected.size() || entry.stored.size() > (bytes.size() - 1) / 4) {
            return false;
        }
        // Everything but the values as the writer writes it: the count, names and type tags.
        // (A few bytes each: a loop is quicker than a call to memcmp.)
        std::size_t from = 0;
        for (const StoredStep& step : entry.stored) {
            for (; from < step.at; ++from) {
                if (bytes[from] != expected[from]) {
                    return false;
                }
            }
            if (step.type == MemberType::Boolean && bytes[step.at] > 1) {
                return false;
            }
            from = step.at + step.size;
        }
        for (const StoredStep& step : entry.stored) {
            SetStoredBits(step.type, step.place.In(target), LittleEndian(bytes.data() + step.at, step.size));
        }
        in_.Skip(expected.size());
        return true;
    }

    void ReadMember(SerializationInfo& info) {
        const std::string_view name = ReadTextView();
        if (info.HasMember(name)) {
            Fail("the member " + Shown(name) + " twice");
        }
        using Tag = SerializationInfo::MemberType;
        switch (static_cast<Tag>(in_.ReadByte())) {
            case Tag::Boolean:
                return info.AddValue(name, ReadFlag());
            case Tag::Byte:
                return info.AddValue(name, in_.ReadByte());
            case Tag::Int32:
                return info.AddValue(name, in_.ReadInt32());
            case Tag::UInt32:
                return info.AddValue(name, in_.ReadUInt32());
            case Tag::Int64:
                return info.AddValue(name, in_.ReadInt64());
            case Tag::Single:
                return info.AddValue(name, in_.ReadSingle());
            case Tag::Double:
                return info.AddValue(name, in_.ReadDouble());
            case Tag::String:
                return info.AddValue(name, ReadTextView());
        }
        Fail("the member " + Shown(name) + " has an unknown type tag");
    }

    void ReadClass(const ValueRef& target, int depth) {
        const Entry& entry = Encounter(*target.Type());
        if (entry.surrogate == nullptr) {
            for (const FieldStep& step : entry.fields) {
                ReadField(step, target, depth);
            }
            return;
        }
        if (!entry.stored.empty() && ReadStored(entry, target)) {
            return;
        }
        const std::uint32_t count = ReadCount();
        // A member takes at least a name's length, a name byte, its tag and one byte of value.
        RequireElements(count, 4);
        members_.Clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            ReadMember(members_);
        }
        entry.surrogate->SetObjectData(target, members_);
        // What the surrogate would write for the value it built must be what was read: extra,
        // reordered or retyped members would otherwise be dropped silently.
        check_.Clear();
        entry.surrogate->GetObjectData(target.AsReadOnly(), check_);
        if (!check_.SameAs(members_)) {
            Fail("the members of a " + target.Type()->QualifiedName() +
                 " are not the ones its surrogate writes");
        }
    }

    void ReadPointee(const ValueRef& pointer, int depth, bool shared) {
        const TypeInfo& declared = *pointer.Type()->ElementType();
        const TypeInfo* concrete = &declared;
        if (declared.Kind() == TypeKind::Class) {
            concrete = &ReadTypeIndex();
            if (!concrete->IsSameOrDerivedFrom(declared)) {
                Fail("a " + concrete->QualifiedName() + " where a " + declared.QualifiedName() + " belongs");
            }
        }
        if (!concrete->CanCreate()) {
            Fail("a " + concrete->QualifiedName() + " cannot be created");
        }
        if (!shared) {
            Value object = concrete->Create();
            ReadValue(ValueRef(object), depth + 1);
            pointer.SetOwned(std::move(object));
            return;
        }
        // Known by its id before its fields are read, so a field that points back (a cycle)
        // finds this same object.
        std::shared_ptr<void> object = concrete->CreateShared();
        objects_.push_back({object, concrete});
        pointer.SetShared(object, *concrete);
        ReadValue(ValueRef(object.get(), *concrete), depth + 1);
    }

    void ReadShared(const ValueRef& target, int depth) {
        const std::uint32_t id = ReadCount();
        if (id == 0) {
            target.Clear();
            return;
        }
        if (id <= objects_.size()) {
            const Object& object = objects_[id - 1];
            if (!object.type->IsSameOrDerivedFrom(*target.Type()->ElementType())) {
                Fail("object " + std::to_string(id) + " is a " + object.type->QualifiedName() + ", where a " +
                     target.Type()->ElementType()->QualifiedName() + " belongs");
            }
            target.SetShared(object.pointer, *object.type);
            return;
        }
        if (id != objects_.size() + 1) {
            Fail("object " + std::to_string(id) + " before object " + std::to_string(objects_.size() + 1));
        }
        ReadPointee(target, depth, true);
    }

    void ReadValue(const ValueRef& target, int depth) {
        const TypeInfo& type = *target.Type();
        if (depth > kMaxDepth) {
            Fail("the graph nests deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        switch (type.Kind()) {
            case TypeKind::Primitive:
                return ReadPrimitive(target);
            case TypeKind::String:
                return ReadPlain({PrimitiveKind::None, true}, target.Data());
            case TypeKind::Enum: {
                const std::int64_t number = in_.ReadInt64();
                try {
                    type.Enum()->Assign(target, number);
                } catch (const ReflectError&) {
                    Fail("the value " + std::to_string(number) + " does not fit a " + type.QualifiedName());
                }
                return;
            }
            case TypeKind::Class:
                return ReadClass(target, depth);
            case TypeKind::Vector: {
                const std::uint32_t count = ReadCount();
                const TypeInfo& element = *type.ElementType();
                RequireElements(count, MinimumSize(element));
                target.Clear();
                target.Resize(count);
                if (element.Primitive() == PrimitiveKind::Bool) {
                    for (std::uint32_t i = 0; i < count; ++i) {
                        const bool bit = ReadFlag();
                        target.SetElement(i, ValueRef(bit));
                    }
                    return;
                }
                ForEachElement(target, count,
                               [&](const ValueRef& element) { ReadValue(element, depth + 1); });
                return;
            }
            case TypeKind::Array:
                ForEachElement(target, type.ArrayLength(),
                               [&](const ValueRef& element) { ReadValue(element, depth + 1); });
                return;
            case TypeKind::Map: {
                const std::uint32_t count = ReadCount();
                const TypeInfo& keyType = *type.KeyType();
                RequireElements(count, MinimumSize(keyType) + MinimumSize(*type.ValueType()));
                target.Clear();
                for (std::uint32_t i = 0; i < count; ++i) {
                    Value key = keyType.Create();
                    ReadValue(ValueRef(key), depth + 1);
                    if (target.FindEntry(ValueRef(key))) {
                        Fail("a map holds a key twice");
                    }
                    ReadValue(target.EntryFor(ValueRef(key)), depth + 1);
                }
                return;
            }
            case TypeKind::Optional:
                if (ReadFlag()) {
                    ReadValue(target.EmplaceDefault(), depth + 1);
                } else {
                    target.Clear();
                }
                return;
            case TypeKind::Pointer:
                if (type.Pointer() == PointerKind::Shared) {
                    return ReadShared(target, depth);
                }
                if (ReadFlag()) {
                    ReadPointee(target, depth, false);
                } else {
                    target.Clear();
                }
                return;
            case TypeKind::ObjectRef:
            case TypeKind::Opaque:
                break;
        }
        Fail("a " + type.QualifiedName() + " cannot be read from an object graph");
    }

    const SurrogateSelector* surrogates_;
    BinaryReader& in_;
    std::vector<const TypeInfo*> table_;
    std::unordered_map<const TypeInfo*, Entry> entries_;
    RecentEntries<const Entry> recent_;
    std::unordered_map<const TypeInfo*, std::size_t> minimumSizes_;
    std::size_t encountered_ = 0;
    std::vector<Object> objects_;
    SerializationInfo members_;
    SerializationInfo check_;
};

Value BinaryFormatter::Deserialize(BinaryReader& reader) const {
    return Read(reader, nullptr);
}

Value BinaryFormatter::Deserialize(BinaryReader& reader, const TypeInfo& root) const {
    return Read(reader, &root);
}

Value BinaryFormatter::Read(BinaryReader& reader, const TypeInfo* root) const {
    Reading reading(surrogates_.get(), reader);
    try {
        return reading.Read(root);
    } catch (const ReflectError& error) {
        // What the reflection refuses while building (an abstract type, an owner without a
        // virtual destructor) comes from the stream's contents too.
        throw BinaryFormatError(std::string("BinaryFormatter: ") + error.what());
    }
}

}  // namespace Engine
