#include "framework/data/KReflection.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/data/KReflectionError.h"
#include "platform/text/Utf8.h"

namespace Oskel {

namespace {

// ---- name order ---------------------------------------------------------------------------------

// The root collation order (what the invariant culture compares with), written out for the
// characters member names are made of, so no locale is ever consulted: white space, then
// punctuation and symbols in this order, digits, letters (case decides only between names that
// are otherwise equal, small letters first), then every other character after the Latin letters,
// by code point (Hangul among them).
constexpr std::string_view kPunctuation = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

std::uint32_t PrimaryWeight(char32_t c) {
    if (c >= 0x80) {
        return 1000 + static_cast<std::uint32_t>(c);
    }
    if (c >= 'a' && c <= 'z') {
        return 200 + static_cast<std::uint32_t>(c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return 200 + static_cast<std::uint32_t>(c - 'A');
    }
    if (c >= '0' && c <= '9') {
        return 100 + static_cast<std::uint32_t>(c - '0');
    }
    if (c == ' ') {
        return 7;
    }
    if (c >= '\t' && c <= '\r') {
        return 1 + static_cast<std::uint32_t>(c - '\t');
    }
    if (const auto at = kPunctuation.find(static_cast<char>(c)); at != std::string_view::npos) {
        return 10 + static_cast<std::uint32_t>(at);
    }
    // The remaining control characters are ignorable.
    return 0;
}

struct CollationKey {
    std::vector<std::uint32_t> primary;
    std::vector<bool> upper;
};

CollationKey KeyOf(std::string_view name) {
    CollationKey key;
    for (const char32_t c : Engine::Utf8::CodePoints(name)) {
        const std::uint32_t weight = PrimaryWeight(c);
        if (weight != 0) {
            key.primary.push_back(weight);
            key.upper.push_back(c >= 'A' && c <= 'Z');
        }
    }
    return key;
}

// ---- values -------------------------------------------------------------------------------------

template <class T, T (Engine::BinaryReader::*Method)()>
Engine::Value ReadAs(Engine::BinaryReader& reader) {
    return Engine::Value::From((reader.*Method)());
}

/// A writer operation on the value's memory, of exactly its type: what a record's fields are written
/// with once their types are known.
using RawWriteMethod = void (*)(Engine::BinaryWriter& writer, const void* value);

template <class T>
void WriteRaw(Engine::BinaryWriter& writer, const void* value) {
    if constexpr (std::is_same_v<T, std::string>) {
        writer.Write(std::string_view(*static_cast<const std::string*>(value)));
    } else {
        writer.Write(*static_cast<const T*>(value));
    }
}

template <class T>
void WriteAs(Engine::BinaryWriter& writer, const Engine::ValueRef& value) {
    WriteRaw<T>(writer, &value.As<const T>());
}

void WriteChar(Engine::BinaryWriter& writer, char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        throw std::invalid_argument("KReflection: a lone surrogate (U+" + std::to_string(unit) +
                                    ") is no character and has no UTF-8 form");
    }
    std::string bytes;
    Engine::Utf8::Append(bytes, unit);
    writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void WriteCharValue(Engine::BinaryWriter& writer, const Engine::ValueRef& value) {
    WriteChar(writer, value.As<const char16_t>());
}

void WriteCharRaw(Engine::BinaryWriter& writer, const void* value) {
    WriteChar(writer, *static_cast<const char16_t*>(value));
}

char16_t ReadChar(Engine::BinaryReader& reader) {
    const std::uint8_t lead = reader.ReadByte();
    if (lead < 0x80) {
        return lead;
    }
    const auto continuation = [&]() -> std::uint32_t {
        const std::uint8_t byte = reader.ReadByte();
        if ((byte & 0xC0) != 0x80) {
            throw Engine::BinaryFormatError("KReflection: a character's UTF-8 bytes break off");
        }
        return byte & 0x3Fu;
    };
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        code = ((lead & 0x1Fu) << 6) | continuation();
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        code = ((lead & 0x0Fu) << 12) | (continuation() << 6);
        code |= continuation();
        if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) {
            throw Engine::BinaryFormatError(
                "KReflection: a character in an overlong or surrogate UTF-8 form");
        }
    } else {
        throw Engine::BinaryFormatError("KReflection: a byte that starts no character of 16 bits");
    }
    return static_cast<char16_t>(code);
}

Engine::Value ReadCharValue(Engine::BinaryReader& reader) {
    return Engine::Value::From(ReadChar(reader));
}

void WriteRawBytes(Engine::BinaryWriter& writer, const Engine::ValueRef& value) {
    writer.WriteBytes(value.As<const std::vector<std::uint8_t>>());
}

void WriteRawChars(Engine::BinaryWriter& writer, const Engine::ValueRef& value) {
    for (const char16_t unit : value.As<const std::vector<char16_t>>()) {
        WriteChar(writer, unit);
    }
}

/// The writer operations of single values, both ways of calling them. (Raw blocks, which carry no
/// length, are written alone only: inside a record they would end nowhere.)
struct ValueWriter {
    const Engine::TypeInfo* type;
    KReflection::WriteMethod checked;
    RawWriteMethod raw;
};

template <class T>
ValueWriter WriterOf() {
    return {&Engine::TypeOf<T>(), &WriteAs<T>, &WriteRaw<T>};
}

const std::vector<ValueWriter>& ValueWriters() {
    static const std::vector<ValueWriter> s_writers = {
        WriterOf<bool>(),         WriterOf<std::uint8_t>(),
        WriterOf<std::int8_t>(),  {&Engine::TypeOf<char16_t>(), &WriteCharValue, &WriteCharRaw},
        WriterOf<std::int16_t>(), WriterOf<std::uint16_t>(),
        WriterOf<std::int32_t>(), WriterOf<std::uint32_t>(),
        WriterOf<std::int64_t>(), WriterOf<std::uint64_t>(),
        WriterOf<float>(),        WriterOf<double>(),
        WriterOf<std::string>(),
    };
    return s_writers;
}

RawWriteMethod RawWriterOf(const Engine::TypeInfo& type) {
    for (const ValueWriter& writer : ValueWriters()) {
        if (writer.type == &type) {
            return writer.raw;
        }
    }
    return nullptr;
}

bool Selected(const Engine::FieldInfo& field, KMemberFlags flags) {
    const bool isPublic = field.Access() == Engine::MemberAccess::Public;
    return HasFlag(flags, isPublic ? KMemberFlags::Public : KMemberFlags::NonPublic);
}

}  // namespace

// ---- lookup and invocation ----------------------------------------------------------------------

const Engine::MethodInfo* KReflection::FindMethod(const Engine::TypeInfo& tp, std::string_view fun_name) {
    auto& methods = s_method_infos[&tp];
    if (const auto found = methods.find(std::string(fun_name)); found != methods.end()) {
        return found->second;
    }
    const Engine::MethodInfo* method = tp.FindMethod(fun_name, Engine::MethodBinding::Instance);
    if (method != nullptr) {
        methods.emplace(std::string(fun_name), method);
    }
    return method;
}

Engine::Value KReflection::InvokeMethod(const Engine::ValueRef& obj, std::string_view methodName,
                                        std::span<const Engine::ValueRef> argus) {
    if (!obj) {
        return {};
    }
    const Engine::ValueRef self = obj.MostDerived();
    const Engine::MethodInfo* method = FindMethod(*self.Type(), methodName);
    return method != nullptr ? method->Invoke(self, argus) : Engine::Value();
}

bool KReflection::HasMethod(const Engine::ValueRef& obj, std::string_view methodName) {
    return obj && FindMethod(*obj.MostDerived().Type(), methodName) != nullptr;
}

const Engine::MethodInfo* KReflection::FindStaticMethod(const Engine::TypeInfo& type,
                                                        std::string_view method_name) {
    return type.FindMethod(method_name, Engine::MethodBinding::Static);
}

std::optional<std::vector<const Engine::TypeInfo*>> KReflection::GetMethodParameterTypes(
    const Engine::TypeInfo& tp, std::string_view fun_name) {
    return GetMethodParameterTypes(FindMethod(tp, fun_name));
}

std::optional<std::vector<const Engine::TypeInfo*>> KReflection::GetMethodParameterTypes(
    const Engine::MethodInfo* mi) {
    if (mi == nullptr) {
        return std::nullopt;
    }
    std::vector<const Engine::TypeInfo*> types;
    for (const Engine::ParameterInfo& parameter : mi->Parameters()) {
        types.push_back(&parameter.Type());
    }
    return types;
}

std::string KReflection::GetParamName(const Engine::MethodInfo* /*method*/, std::size_t /*index*/) {
    return "";
}

std::string KReflection::GetCurrentMethodName(KCallSite where) {
    // The compiler's spelling is the whole signature: cut the parameter list (the first '(' not
    // inside template arguments), then the return type and the scopes in front of the name.
    const std::string_view function = where.function_name();
    int angles = 0;
    std::size_t end = function.size();
    for (std::size_t i = 0; i < function.size(); ++i) {
        if (function[i] == '<') {
            ++angles;
        } else if (function[i] == '>') {
            --angles;
        } else if (function[i] == '(' && angles == 0) {
            end = i;
            break;
        }
    }
    std::string_view name = function.substr(0, end);
    if (const auto scope = name.rfind("::"); scope != std::string_view::npos) {
        name.remove_prefix(scope + 2);
    }
    if (const auto space = name.rfind(' '); space != std::string_view::npos) {
        name.remove_prefix(space + 1);
    }
    return std::string(name);
}

std::vector<const Engine::FieldInfo*> KReflection::FindAllFields(const Engine::ValueRef& target) {
    if (!target) {
        return {};
    }
    const auto fields = target.MostDerived().Type()->Fields();
    return {fields.begin(), fields.end()};
}

std::vector<KMemberInfo> KReflection::FindAllProperties(const Engine::ValueRef& /*target*/) {
    return {};
}

std::vector<KMemberInfo> KReflection::Members(const Engine::ValueRef& target, bool fields, bool methods,
                                              bool nonPublicOnly, bool withStatic) {
    std::vector<KMemberInfo> members;
    if (!target) {
        return members;
    }
    const Engine::TypeInfo& type = *target.MostDerived().Type();
    const auto wanted = [&](Engine::MemberAccess access) {
        return !nonPublicOnly || access != Engine::MemberAccess::Public;
    };
    if (fields) {
        for (const Engine::FieldInfo* field : type.Fields()) {
            if (wanted(field->Access())) {
                members.emplace_back(field);
            }
        }
    }
    if (methods) {
        for (const Engine::MethodInfo* method : type.Methods()) {
            if (wanted(method->Access()) && (withStatic || !method->IsStatic())) {
                members.emplace_back(method);
            }
        }
    }
    return members;
}

std::vector<KMemberInfo> KReflection::FindAllMembers(const Engine::ValueRef& target) {
    return Members(target, true, true, false, false);
}

std::vector<KMemberInfo> KReflection::FindAllMembers(const Engine::ValueRef& target, bool fields,
                                                     bool /*properties*/, bool methods) {
    return Members(target, fields, methods, false, false);
}

std::vector<KMemberInfo> KReflection::FindAllStaticMembers(const Engine::ValueRef& target) {
    return Members(target, true, true, true, true);
}

std::vector<KMemberInfo> KReflection::FindAllStaticMembers(const Engine::ValueRef& target, bool fields,
                                                           bool /*properties*/, bool methods) {
    return Members(target, fields, methods, true, true);
}

Engine::Value KReflection::GetFieldValue2(const Engine::ValueRef& target, std::string_view fieldName,
                                          Engine::Value default_value) {
    if (!target) {
        return default_value;
    }
    const Engine::ValueRef self = target.MostDerived();
    const Engine::FieldInfo* field = self.Type()->FindField(fieldName);
    return field != nullptr ? field->Get(self) : std::move(default_value);
}

Engine::Value KReflection::GetPropertyValue2(const Engine::ValueRef& /*target*/,
                                             std::string_view /*prop_name*/, Engine::Value default_value) {
    return default_value;
}

void KReflection::SetFieldValue(const Engine::ValueRef& target, std::string_view fieldName,
                                const Engine::ValueRef& value) {
    if (!target) {
        return;
    }
    const Engine::ValueRef self = target.MostDerived();
    if (const Engine::FieldInfo* field = self.Type()->FindField(fieldName)) {
        field->Set(self, value);
    }
}

void KReflection::SetPropertyValue(const Engine::ValueRef& /*target*/, std::string_view /*prop_name*/,
                                   const Engine::ValueRef& /*value*/) {}

// ---- field-by-field serialization ----------------------------------------------------------------

const std::unordered_map<const Engine::TypeInfo*, KReflection::ReadMethod>& KReflection::ReadMethods() {
    using Engine::BinaryReader;
    using Engine::TypeOf;
    // Built once, thread-safely, and only read after.
    static const std::unordered_map<const Engine::TypeInfo*, ReadMethod> s_read_methods = {
        {&TypeOf<bool>(), &ReadAs<bool, &BinaryReader::ReadBoolean>},
        {&TypeOf<std::uint8_t>(), &ReadAs<std::uint8_t, &BinaryReader::ReadByte>},
        {&TypeOf<std::int8_t>(), &ReadAs<std::int8_t, &BinaryReader::ReadSByte>},
        {&TypeOf<char16_t>(), &ReadCharValue},
        {&TypeOf<std::int16_t>(), &ReadAs<std::int16_t, &BinaryReader::ReadInt16>},
        {&TypeOf<std::uint16_t>(), &ReadAs<std::uint16_t, &BinaryReader::ReadUInt16>},
        {&TypeOf<std::int32_t>(), &ReadAs<std::int32_t, &BinaryReader::ReadInt32>},
        {&TypeOf<std::uint32_t>(), &ReadAs<std::uint32_t, &BinaryReader::ReadUInt32>},
        {&TypeOf<std::int64_t>(), &ReadAs<std::int64_t, &BinaryReader::ReadInt64>},
        {&TypeOf<std::uint64_t>(), &ReadAs<std::uint64_t, &BinaryReader::ReadUInt64>},
        {&TypeOf<float>(), &ReadAs<float, &BinaryReader::ReadSingle>},
        {&TypeOf<double>(), &ReadAs<double, &BinaryReader::ReadDouble>},
        {&TypeOf<std::string>(), &ReadAs<std::string, &BinaryReader::ReadString>},
    };
    return s_read_methods;
}

const std::unordered_map<const Engine::TypeInfo*, KReflection::WriteMethod>& KReflection::WriteMethods() {
    static const std::unordered_map<const Engine::TypeInfo*, WriteMethod> s_write_methods = [] {
        std::unordered_map<const Engine::TypeInfo*, WriteMethod> methods = {
            {&Engine::TypeOf<std::vector<std::uint8_t>>(), &WriteRawBytes},
            {&Engine::TypeOf<std::vector<char16_t>>(), &WriteRawChars},
        };
        for (const ValueWriter& writer : ValueWriters()) {
            methods.emplace(writer.type, writer.checked);
        }
        return methods;
    }();
    return s_write_methods;
}

Engine::Value KReflection::Read(Engine::BinaryReader& reader, const Engine::TypeInfo& tp) {
    const auto& methods = ReadMethods();
    const auto found = methods.find(&tp);
    return found != methods.end() ? found->second(reader) : Engine::Value();
}

bool KReflection::Write(Engine::BinaryWriter& writer, const Engine::TypeInfo& tp,
                        const Engine::ValueRef& value) {
    const auto& methods = WriteMethods();
    const auto found = methods.find(&tp);
    if (found == methods.end()) {
        return false;
    }
    found->second(writer, value);
    return true;
}

namespace {

/// A field the field-by-field serializer writes and reads, with its operations (null for none)
/// found once per type.
struct SerializedField {
    const Engine::FieldInfo* field = nullptr;
    RawWriteMethod write = nullptr;
    KReflection::ReadMethod read = nullptr;
};

/// The fields of `type` the serializer takes with `flags`, in name order.
const std::vector<SerializedField>& SerializationFields(const Engine::TypeInfo& type, KMemberFlags flags) {
    // Records are written by the thousand, one type after another: the list a thread asked for
    // last is at hand without a lock.
    thread_local const Engine::TypeInfo* t_last_type = nullptr;
    thread_local KMemberFlags t_last_flags{};
    thread_local const std::vector<SerializedField>* t_last = nullptr;
    if (t_last_type == &type && t_last_flags == flags) {
        return *t_last;
    }
    // A type's sorted list never changes: it is made once per type and member set (map nodes never
    // move, so the reference stays good).
    static std::mutex mutex;
    static std::map<std::pair<const Engine::TypeInfo*, KMemberFlags>, std::vector<SerializedField>> lists;
    const std::lock_guard lock(mutex);
    const auto [found, added] = lists.try_emplace({&type, flags});
    if (added) {
        std::vector<const Engine::FieldInfo*> fields;
        const auto add = [&](const Engine::FieldInfo& field) {
            if (!field.IsConst() && Selected(field, flags)) {
                fields.push_back(&field);
            }
        };
        if (HasFlag(flags, KMemberFlags::DeclaredOnly)) {
            for (const Engine::FieldInfo& field : type.OwnFields()) {
                add(field);
            }
        } else {
            for (const Engine::FieldInfo* field : type.Fields()) {
                add(*field);
            }
        }
        KReflection::SortByName(fields);
        const auto& readers = KReflection::ReadMethods();
        for (const Engine::FieldInfo* field : fields) {
            const auto reader = readers.find(&field->Type());
            found->second.push_back(
                {field, RawWriterOf(field->Type()), reader != readers.end() ? reader->second : nullptr});
        }
    }
    t_last_type = &type;
    t_last_flags = flags;
    t_last = &found->second;
    return found->second;
}

}  // namespace

void KReflection::WriteAllFields(Engine::BinaryWriter& writer, const Engine::ValueRef& ob,
                                 KMemberFlags flags) {
    if (!ob) {
        return;
    }
    // Built from its parts rather than copied: a reference the caller has just made is read back
    // sooner that way (a whole-object load waits for the stores of its fields to land).
    const void* data = ob.Data();
    const Engine::TypeInfo* type = ob.Type();
    if (type->IsPolymorphic()) {
        const Engine::ValueRef complete = ob.MostDerived();
        data = complete.Data();
        type = complete.Type();
    }
    const Engine::ValueRef self(data, *type);
    for (const SerializedField& field : SerializationFields(*self.Type(), flags)) {
        if (field.write == nullptr) {
            throw KReflectionError("Failed to find write method for type " +
                                   field.field->Type().QualifiedName());
        }
        field.write(writer, field.field->Ref(self).Data());
    }
}

void KReflection::ReadAllFields(Engine::BinaryReader& reader, const Engine::ValueRef& target,
                                KMemberFlags flags) {
    if (!target) {
        throw std::invalid_argument("target");
    }
    const Engine::ValueRef self = target.MostDerived();
    std::vector<std::pair<const Engine::FieldInfo*, Engine::Value>> values;
    for (const SerializedField& field : SerializationFields(*self.Type(), flags)) {
        if (field.read != nullptr) {
            values.emplace_back(field.field, field.read(reader));
        }
    }
    for (const auto& [field, value] : values) {
        field->Set(self, Engine::ValueRef(value));
    }
}

void KReflection::WriteAllProperties(Engine::BinaryWriter& /*writer*/, const Engine::ValueRef& /*ob*/,
                                     KMemberFlags /*flags*/) {}

void KReflection::ReadAllProperties(Engine::BinaryReader& /*reader*/, const Engine::ValueRef& target,
                                    KMemberFlags /*flags*/) {
    if (!target) {
        throw std::invalid_argument("target");
    }
}

int KReflection::CompareNames(std::string_view a, std::string_view b) {
    const CollationKey left = KeyOf(a);
    const CollationKey right = KeyOf(b);
    if (left.primary != right.primary) {
        return left.primary < right.primary ? -1 : 1;
    }
    if (left.upper != right.upper) {
        return left.upper < right.upper ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

void KReflection::SortByName(std::vector<const Engine::FieldInfo*>& fields) {
    // Shell sort over the gaps 1, 4, 13, 40, ...: names are unique, so the order is that of the
    // comparison alone.
    const std::size_t count = fields.size();
    std::size_t gap = 1;
    while (gap * 3 + 1 <= count) {
        gap = gap * 3 + 1;
    }
    for (; gap > 0; gap /= 3) {
        for (std::size_t i = gap; i < count; ++i) {
            const Engine::FieldInfo* moving = fields[i];
            std::size_t j = i;
            while (j >= gap && CompareNames(fields[j - gap]->Name(), moving->Name()) > 0) {
                fields[j] = fields[j - gap];
                j -= gap;
            }
            fields[j] = moving;
        }
    }
}

}  // namespace Oskel
