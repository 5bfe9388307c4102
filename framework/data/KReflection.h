#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/reflect/TypeRegistry.h"

namespace Oskel {

#if defined(__cpp_lib_source_location)
/// Where a call is made: std::source_location.
using KCallSite = std::source_location;
#else
/// Where a call is made, for compilers whose library has no std::source_location yet (the clang of
/// the fuzz builds): the same interface, filled by the same built-ins.
struct KCallSite {
    static constexpr KCallSite current(const char* function = __builtin_FUNCTION(),
                                       const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) noexcept {
        KCallSite site;
        site.function_ = function;
        site.file_ = file;
        site.line_ = line;
        return site;
    }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    const char* function_ = "";
    const char* file_ = "";
    unsigned line_ = 0;
};
#endif

/// Which described members an operation looks at. Instance members only: the reflection keeps no
/// static data members.
enum class KMemberFlags : std::uint8_t {
    Public = 1,
    NonPublic = 2,
    /// Only members declared by the object's own class, not inherited ones.
    DeclaredOnly = 4,
};
constexpr KMemberFlags operator|(KMemberFlags a, KMemberFlags b) {
    return static_cast<KMemberFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(KMemberFlags flags, KMemberFlags flag) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

/// A field or a member function, as the member lists give them.
using KMemberInfo = std::variant<const Engine::FieldInfo*, const Engine::MethodInfo*>;

/// Members by name on the engine reflection (lookup, invocation, field values), and a minimal
/// field-by-field binary serializer: the plain values of an object's own fields in name order,
/// with no names, counts or type tags in the stream, so reading back needs the same type.
///
/// The engine's reflection knows fields and member functions, not properties (C++ has none and
/// no getter convention is assumed here): the property forms find no properties, read and write
/// nothing and give their default. C++ keeps no parameter names either, so GetParamName gives "".
///
/// The binary forms of values, on Engine::BinaryWriter/BinaryReader (little-endian): bool,
/// uint8_t, int8_t, the 16-, 32- and 64-bit integers, float and double in their size; char16_t
/// (a UTF-16 code unit) as its UTF-8 bytes; std::string as a 7-bit length and its bytes. Raw
/// blocks (std::vector<std::uint8_t>, std::vector<char16_t>) have a single-value Write, their
/// bytes or UTF-8 characters alone; WriteAllFields refuses them, since nothing could tell where
/// such a field ends when reading back. There is no decimal type.
///
/// The method cache grows with every successful FindMethod and is not locked: lookups by name
/// belong to the main thread. Everything else may be used from any thread.
class KReflection {
public:
    KReflection() = delete;

    using ReadMethod = Engine::Value (*)(Engine::BinaryReader& reader);
    using WriteMethod = void (*)(Engine::BinaryWriter& writer, const Engine::ValueRef& value);

    /// The member set of the two-argument serializer forms: own members, public and not.
    static constexpr KMemberFlags kSerializationFlags =
        KMemberFlags::Public | KMemberFlags::NonPublic | KMemberFlags::DeclaredOnly;
    /// The member set of the FindAll... operations: every member, inherited ones included.
    static constexpr KMemberFlags kAllMembers = KMemberFlags::Public | KMemberFlags::NonPublic;

    // Lookup and invocation ---------------------------------------------------------------------

    /// The instance member function `fun_name` of `tp` (any access, inherited included), from the
    /// cache or looked up and cached; null when there is none (a miss is not cached).
    /// Engine::ReflectError when the name is overloaded.
    static const Engine::MethodInfo* FindMethod(const Engine::TypeInfo& tp, std::string_view fun_name);
    /// Calls the method `methodName` of `obj`'s run-time type on `obj` and gives its result; an
    /// empty Value when there is no such method. Errors of the call reach the caller.
    static Engine::Value InvokeMethod(const Engine::ValueRef& obj, std::string_view methodName,
                                      std::span<const Engine::ValueRef> argus = {});
    static bool HasMethod(const Engine::ValueRef& obj, std::string_view methodName);
    /// The static member function of that name, looked up each time; null when there is none.
    static const Engine::MethodInfo* FindStaticMethod(const Engine::TypeInfo& type,
                                                      std::string_view method_name);
    static bool HasStaticMethod(const Engine::TypeInfo& type, std::string_view method_name) {
        return FindStaticMethod(type, method_name) != nullptr;
    }
    /// The parameter types of the method, in order; nothing when there is no method.
    static std::optional<std::vector<const Engine::TypeInfo*>> GetMethodParameterTypes(
        const Engine::TypeInfo& tp, std::string_view fun_name);
    static std::optional<std::vector<const Engine::TypeInfo*>> GetMethodParameterTypes(
        const Engine::MethodInfo* mi);
    /// Always "": C++ keeps no parameter names (see the class comment).
    static std::string GetParamName(const Engine::MethodInfo* method, std::size_t index);
    /// Where the asking code is, taken at its call: a helper that wants its own caller takes a
    /// std::source_location default argument itself and passes it on.
    static KCallSite GetCurrentMethod(KCallSite where = KCallSite::current()) { return where; }
    /// The bare name of the function at `where` ("Update" of "void Oskel::Foo::Update(float)").
    static std::string GetCurrentMethodName(KCallSite where = KCallSite::current());

    /// The instance fields of `target`'s run-time type, inherited ones included.
    static std::vector<const Engine::FieldInfo*> FindAllFields(const Engine::ValueRef& target);
    /// None: see the class comment.
    static std::vector<KMemberInfo> FindAllProperties(const Engine::ValueRef& target);
    /// The instance fields, then the instance member functions.
    static std::vector<KMemberInfo> FindAllMembers(const Engine::ValueRef& target);
    static std::vector<KMemberInfo> FindAllMembers(const Engine::ValueRef& target, bool fields,
                                                   bool properties, bool methods);
    /// The non-public members, fields and member functions, instance and static alike.
    static std::vector<KMemberInfo> FindAllStaticMembers(const Engine::ValueRef& target);
    static std::vector<KMemberInfo> FindAllStaticMembers(const Engine::ValueRef& target, bool fields,
                                                         bool properties, bool methods);

    /// A copy of the field's value; `default_value` when `target` is empty or has no such field.
    static Engine::Value GetFieldValue2(const Engine::ValueRef& target, std::string_view fieldName,
                                        Engine::Value default_value = {});
    static Engine::Value GetPropertyValue2(const Engine::ValueRef& target, std::string_view prop_name,
                                           Engine::Value default_value = {});
    /// The same as T; a field of another type raises Engine::ReflectError.
    template <class T>
    static T GetFieldValue(const Engine::ValueRef& target, std::string_view fieldName,
                           T default_value = T{}) {
        const Engine::Value value = GetFieldValue2(target, fieldName);
        return value.HasValue() ? value.As<T>() : default_value;
    }
    template <class T>
    static T GetPropertyValue(const Engine::ValueRef& target, std::string_view prop_name,
                              T default_value = T{}) {
        (void)target;
        (void)prop_name;
        return default_value;
    }
    /// Assigns the field when it exists (Engine::ReflectError for a value of another type).
    static void SetFieldValue(const Engine::ValueRef& target, std::string_view fieldName,
                              const Engine::ValueRef& value);
    /// Nothing: there are no properties.
    static void SetPropertyValue(const Engine::ValueRef& target, std::string_view prop_name,
                                 const Engine::ValueRef& value);

    // Field-by-field serialization ---------------------------------------------------------------

    /// The reader operation of every value type that has one (built once, never changed).
    static const std::unordered_map<const Engine::TypeInfo*, ReadMethod>& ReadMethods();
    /// The writer operation of every value type that has one, raw blocks included.
    static const std::unordered_map<const Engine::TypeInfo*, WriteMethod>& WriteMethods();
    static bool HasReadMethod(const Engine::TypeInfo& tp) { return ReadMethods().contains(&tp); }
    static bool HasWriteMethod(const Engine::TypeInfo& tp) { return WriteMethods().contains(&tp); }

    /// One value of type `tp`; an empty Value, nothing consumed, when it has no reader operation.
    /// Engine::BinaryFormatError for a stream that ends early or holds a bad character.
    static Engine::Value Read(Engine::BinaryReader& reader, const Engine::TypeInfo& tp);
    /// Writes `value` as `tp` and gives true; false, nothing written, when `tp` has no writer
    /// operation. Engine::ReflectError when `value` is not a `tp`.
    static bool Write(Engine::BinaryWriter& writer, const Engine::TypeInfo& tp,
                      const Engine::ValueRef& value);

    /// Writes the fields of `ob` in name order. A field with no writer operation (or a raw block)
    /// raises KReflectionError "Failed to find write method for type " and its type's name; the
    /// fields before it are written. Nothing for an empty `ob`. Const fields are left out.
    static void WriteAllFields(Engine::BinaryWriter& writer, const Engine::ValueRef& ob,
                               KMemberFlags flags = kSerializationFlags);
    /// Reads the fields of `target` that have a reader operation, in name order (others consume
    /// nothing), and assigns them only once all were read: a stream that ends early leaves the
    /// target as it was. std::invalid_argument("target") for an empty target.
    static void ReadAllFields(Engine::BinaryReader& reader, const Engine::ValueRef& target,
                              KMemberFlags flags = kSerializationFlags);
    /// Nothing: there are no properties (an empty `target` is still refused when reading).
    static void WriteAllProperties(Engine::BinaryWriter& writer, const Engine::ValueRef& ob,
                                   KMemberFlags flags = kSerializationFlags);
    static void ReadAllProperties(Engine::BinaryReader& reader, const Engine::ValueRef& target,
                                  KMemberFlags flags = kSerializationFlags);

    /// The name order of the serializer: culture-invariant linguistic order, the same on every
    /// machine whatever its locale. Negative, zero or positive as `a` sorts before, with or after `b`.
    static int CompareNames(std::string_view a, std::string_view b);
    /// Sorts `fields` by name in that order, in place.
    static void SortByName(std::vector<const Engine::FieldInfo*>& fields);

private:
    static std::vector<KMemberInfo> Members(const Engine::ValueRef& target, bool fields, bool methods,
                                            bool nonPublicOnly, bool withStatic);

    static inline std::unordered_map<const Engine::TypeInfo*,
                                     std::unordered_map<std::string, const Engine::MethodInfo*>>
        s_method_infos;
};

}  // namespace Oskel
