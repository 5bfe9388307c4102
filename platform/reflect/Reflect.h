#pragma once

// Registration of classes and enumerations with the reflection. This is the one reflection header
// that brings in Boost.Describe; code that only uses reflected types includes
// "platform/reflect/TypeRegistry.h" instead.
//
// A class is described with Boost.Describe inside it and registered with ENGINE_REFLECT after it,
// at global scope, in the header that defines it:
//
//     namespace Oskel::Pennyroad {
//     class FbDataInfo_Estate : public Oskel::KDataInfo {
//     public:
//         int Idx = 0;
//         eBoardNodeType Type = eBoardNodeType::None;
//         int Total() const;
//     private:
//         int _cache = 0;
//         BOOST_DESCRIBE_CLASS(FbDataInfo_Estate, (Oskel::KDataInfo), (Idx, Type, Total), (), (_cache))
//     };
//     }  // namespace Oskel::Pennyroad
//     ENGINE_REFLECT(Oskel::Pennyroad::FbDataInfo_Estate);
//
// Structs use BOOST_DESCRIBE_STRUCT after the struct, enumerations BOOST_DESCRIBE_ENUM (or
// BOOST_DESCRIBE_NESTED_ENUM inside a class), both followed by ENGINE_REFLECT. Base classes listed
// in the description must be registered too. Overloaded member functions are described with their
// signature, as Boost.Describe allows: ((int (int)) Add, (int (int, int)) Add).
//
// A record nested in a class (a component's settings) is described inside itself with
// BOOST_DESCRIBE_CLASS and registered like any other, by its qualified name, before its owner:
//     ENGINE_REFLECT(Oskel::Pennyroad::FbBoardGame::NSetting);
//     ENGINE_REFLECT(Oskel::Pennyroad::FbBoardGame);
// (so it must be public). A described class or enumeration that is not registered does not compile
// where the reflection meets it: it would otherwise be an opaque field, copied whole by
// Instantiate with its references still pointing at the template.
//
// ENGINE_REFLECT spells the qualified name the registry uses, so give it the full namespace path.
// It belongs right after the type, in the same header: every file that uses the type must see the
// registration, or that file would treat the type as an unregistered one. (A type defined inside a
// .cpp is registered in that .cpp.) For the same reason, register types in the order they depend
// on each other: bases (this is checked) and the enumerations and classes of fields before the
// class that uses them, which is the order they are defined in anyway.
//
// Registration does not depend on static initialisation order: the TypeInfo is built on first use
// (TypeOf<T>()), and the macro also builds it during start-up, from every object file that includes
// it, so that name lookup finds the type before anything touched it. Fields and methods are
// gathered later still, the first time they are asked for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/list.hpp>
#include <boost/mp11/utility.hpp>

#include "platform/reflect/TypeRegistry.h"

namespace Engine::detail {

constexpr MemberAccess AccessOf(unsigned modifiers) {
    if ((modifiers & boost::describe::mod_public) != 0) {
        return MemberAccess::Public;
    }
    if ((modifiers & boost::describe::mod_protected) != 0) {
        return MemberAccess::Protected;
    }
    return MemberAccess::Private;
}

template <class Derived, class Base>
void* Upcast(void* derived) {
    // A C-style cast on purpose: it is the one cast that also converts to a private or protected
    // base, which static_cast refuses outside the class.
    return (Base*)static_cast<Derived*>(derived);  // NOLINT(google-readability-casting)
}

template <class P>
struct MemberPointerTraits;
template <class C, class M>
struct MemberPointerTraits<M C::*> {
    using Member = M;
};

template <class T, auto Member>
void* FieldAddress(void* object) {
    return const_cast<void*>(static_cast<const void*>(std::addressof(static_cast<T*>(object)->*Member)));
}

// ---- member functions ---------------------------------------------------------------------------

template <class F>
struct FunctionTraits {
    static constexpr bool supported = false;
};
template <class R, class C, class... A, bool NoExcept>
struct FunctionTraits<R (C::*)(A...) noexcept(NoExcept)> {
    static constexpr bool supported = true;
    using Return = R;
    using Arguments = boost::mp11::mp_list<A...>;
    static constexpr bool isConst = false;
    static constexpr bool isStatic = false;
};
template <class R, class C, class... A, bool NoExcept>
struct FunctionTraits<R (C::*)(A...) const noexcept(NoExcept)> : FunctionTraits<R (C::*)(A...)> {
    static constexpr bool isConst = true;
};
template <class R, class C, class... A, bool NoExcept>
struct FunctionTraits<R (C::*)(A...)& noexcept(NoExcept)> : FunctionTraits<R (C::*)(A...)> {};
template <class R, class C, class... A, bool NoExcept>
struct FunctionTraits<R (C::*)(A...) const& noexcept(NoExcept)> : FunctionTraits<R (C::*)(A...)> {
    static constexpr bool isConst = true;
};
template <class R, class... A, bool NoExcept>
struct FunctionTraits<R (*)(A...) noexcept(NoExcept)> {
    static constexpr bool supported = true;
    using Return = R;
    using Arguments = boost::mp11::mp_list<A...>;
    static constexpr bool isConst = false;
    static constexpr bool isStatic = true;
};

template <class A>
constexpr ParameterPassing PassingOf() {
    if constexpr (std::is_lvalue_reference_v<A>) {
        return std::is_const_v<std::remove_reference_t<A>> ? ParameterPassing::ByConstReference
                                                           : ParameterPassing::ByReference;
    } else if constexpr (std::is_rvalue_reference_v<A>) {
        return ParameterPassing::ByRvalueReference;
    } else {
        return ParameterPassing::ByValue;
    }
}

/// Whether the argument for a parameter must be writable: the method may change or move from it.
/// A by-value parameter of a move-only type is moved from its argument.
template <class A>
constexpr bool NeedsWritableArgument() {
    using Raw = std::remove_cvref_t<A>;
    if constexpr (std::is_reference_v<A>) {
        return !std::is_const_v<std::remove_reference_t<A>>;
    } else {
        return !std::is_copy_constructible_v<Raw>;
    }
}

template <class A>
decltype(auto) PassArgument(void* address) {
    using Raw = std::remove_cvref_t<A>;
    Raw& object = *static_cast<Raw*>(address);
    if constexpr (std::is_lvalue_reference_v<A>) {
        return (object);
    } else if constexpr (std::is_rvalue_reference_v<A> || !std::is_copy_constructible_v<Raw>) {
        return std::move(object);
    } else {
        return static_cast<const Raw&>(object);
    }
}

template <class T, auto Method, class... A, std::size_t... I>
Value CallMethod(const MethodInfo& method, [[maybe_unused]] void* object,
                 [[maybe_unused]] std::span<const ValueRef> arguments, std::index_sequence<I...>) {
    using Traits = FunctionTraits<std::remove_cv_t<decltype(Method)>>;
    using R = typename Traits::Return;
    if constexpr (std::is_reference_v<R> && !Copyable<std::remove_cvref_t<R>>::value) {
        ThrowUncopyableResult(method);
    } else {
        // Every argument is checked before the call, so a wrong one never leaves a call half made.
        [[maybe_unused]] const std::array<void*, sizeof...(A)> addresses{
            ArgumentAddress(method, arguments, I, NeedsWritableArgument<A>())...};
        auto call = [&]() -> decltype(auto) {
            if constexpr (Traits::isStatic) {
                return Method(PassArgument<A>(addresses[I])...);
            } else {
                return (static_cast<T*>(object)->*Method)(PassArgument<A>(addresses[I])...);
            }
        };
        if constexpr (std::is_void_v<R>) {
            call();
            return Value();
        } else if constexpr (std::is_reference_v<R>) {
            return Value::From(static_cast<const std::remove_cvref_t<R>&>(call()));
        } else {
            return Value::From(call());
        }
    }
}

template <class T, auto Method>
Value InvokeMethod(const MethodInfo& method, void* object, std::span<const ValueRef> arguments) {
    using Traits = FunctionTraits<std::remove_cv_t<decltype(Method)>>;
    return []<class... A>(const MethodInfo& m, void* o, std::span<const ValueRef> a,
                          boost::mp11::mp_list<A...>) {
        return CallMethod<T, Method, A...>(m, o, a, std::index_sequence_for<A...>{});
    }(method, object, arguments, typename Traits::Arguments{});
}

template <class T, class D>
MethodDescription DescribeMethod() {
    constexpr auto pointer = D::pointer;
    using Traits = FunctionTraits<std::remove_cv_t<decltype(pointer)>>;
    static_assert(Traits::supported, "rvalue-qualified member functions cannot be reflected");
    MethodDescription desc;
    desc.name = D::name;
    desc.access = AccessOf(D::modifiers);
    desc.isConst = Traits::isConst;
    desc.isStatic = Traits::isStatic;
    using R = typename Traits::Return;
    if constexpr (!std::is_void_v<R>) {
        desc.returnType = &TypeOf<std::remove_cvref_t<R>>();
    }
    // Parameters may be references, which cannot be default-constructed: visit them wrapped.
    boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, typename Traits::Arguments>>(
        [&]<class A>(boost::mp11::mp_identity<A>) {
            desc.parameters.emplace_back(TypeOf<std::remove_cvref_t<A>>(), PassingOf<A>());
        });
    desc.invoke = &InvokeMethod<T, pointer>;
    return desc;
}

// ---- classes --------------------------------------------------------------------------------------

template <class D>
using DescribedMemberType = typename MemberPointerTraits<std::remove_cv_t<decltype(D::pointer)>>::Member;

template <class D>
using FieldIsCopyable = boost::mp11::mp_bool<Copyable<std::remove_cv_t<DescribedMemberType<D>>>::value>;

template <class T>
constexpr bool DescribedCopyable();

template <class D>
using BaseIsCopyable = boost::mp11::mp_bool<DescribedCopyable<typename D::type>()>;

/// Copyable<T> plus a look at the described fields and bases, which catches the class whose
/// implicit copy constructor exists but would not compile (a vector of unique pointers inside).
template <class T>
constexpr bool DescribedCopyable() {
    using namespace boost::describe;
    if constexpr (has_describe_members<T>::value) {
        return Copyable<T>::value &&
               boost::mp11::mp_all_of<describe_members<T, mod_any_access>, FieldIsCopyable>::value &&
               boost::mp11::mp_all_of<describe_bases<T, mod_any_access>, BaseIsCopyable>::value;
    } else {
        return Copyable<T>::value;
    }
}

template <class T>
void DescribeMembers(MemberList& members) {
    using namespace boost::describe;
    boost::mp11::mp_for_each<describe_members<T, mod_any_access>>([&](auto descriptor) {
        using D = decltype(descriptor);
        using M = DescribedMemberType<D>;
        FieldDescription field;
        field.name = D::name;
        field.type = &TypeOf<std::remove_cv_t<M>>();
        field.access = AccessOf(D::modifiers);
        field.isConst = std::is_const_v<M>;
        field.address = &FieldAddress<T, D::pointer>;
        members.fields.push_back(field);
    });
    boost::mp11::mp_for_each<describe_members<T, mod_any_access | mod_function>>(
        [&](auto descriptor) { members.methods.push_back(DescribeMethod<T, decltype(descriptor)>()); });
    boost::mp11::mp_for_each<describe_members<T, mod_any_access | mod_function | mod_static>>(
        [&](auto descriptor) { members.methods.push_back(DescribeMethod<T, decltype(descriptor)>()); });
}

/// The TypeInfo of a type registered with ENGINE_REFLECT; `spelled` is the name as written there.
template <class T>
const TypeInfo& DescribeType(const char* spelled) {
    using namespace boost::describe;
    if constexpr (std::is_enum_v<T>) {
        static_assert(has_describe_enumerators<T>::value,
                      "describe the enumeration with BOOST_DESCRIBE_ENUM before registering it");
        TypeDescription desc = BuiltInDescription<T>();
        desc.qualifiedName = TypeBuilder::NormalisedName(spelled);
        boost::mp11::mp_for_each<describe_enumerators<T>>([&](auto descriptor) {
            desc.enumerators.push_back(
                {descriptor.name,
                 static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(descriptor.value))});
        });
        return TypeBuilder::Create(std::move(desc));
    } else {
        static_assert(std::is_class_v<T>, "ENGINE_REFLECT takes a class, a struct or an enumeration");
        static_assert(
            has_describe_members<T>::value,
            "describe the class with BOOST_DESCRIBE_CLASS or BOOST_DESCRIBE_STRUCT before registering it");
        TypeDescription desc = CommonDescription<T, DescribedCopyable<T>()>();
        desc.kind = TypeKind::Class;
        desc.qualifiedName = TypeBuilder::NormalisedName(spelled);
        boost::mp11::mp_for_each<describe_bases<T, mod_any_access>>([&](auto descriptor) {
            using Base = typename decltype(descriptor)::type;
            static_assert(Reflected<Base>,
                          "register every described base class with ENGINE_REFLECT, before the class");
            desc.bases.push_back({&TypeOf<Base>(), &Upcast<T, Base>});
        });
        desc.describeMembers = &DescribeMembers<T>;
        return TypeBuilder::Create(std::move(desc));
    }
}

}  // namespace Engine::detail

/// Registers a described class or enumeration (see the top of this header). Use it at global scope
/// right after the type, with the type's fully qualified name, and end it with a semicolon.
#define ENGINE_REFLECT(...)                                                     \
    template <>                                                                 \
    struct Engine::Reflection<__VA_ARGS__> {                                    \
        static const ::Engine::TypeInfo& Get() {                                \
            static const ::Engine::TypeInfo& type =                             \
                ::Engine::detail::DescribeType<__VA_ARGS__>(#__VA_ARGS__);      \
            return type;                                                        \
        }                                                                       \
        /* Builds the type during start-up, so that lookups by name find it. */ \
        static inline const bool registeredAtStartUp = (Get(), true);           \
    }
