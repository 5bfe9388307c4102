#pragma once

// Registration split in two, for types whose header is included so widely that it should not pull
// in the reflection machinery: the header declares the registration, one .cpp defines it.
//
//     // Widget.h (the class still carries its BOOST_DESCRIBE_CLASS, from <boost/describe/class.hpp>)
//     ENGINE_REFLECT_DECLARE(Engine::Widget);
//     // Widget.cpp
//     #include "platform/reflect/Reflect.h"
//     ENGINE_REFLECT_DEFINE(Engine::Widget);
//
// Every file that sees the header sees that the type is registered, exactly as with
// ENGINE_REFLECT, so no file mistakes it for an unregistered one.

namespace Engine {
class TypeInfo;
template <class T>
struct Reflection;
}  // namespace Engine

#define ENGINE_REFLECT_DECLARE(...)             \
    template <>                                 \
    struct Engine::Reflection<__VA_ARGS__> {    \
        static const ::Engine::TypeInfo& Get(); \
        static const bool registeredAtStartUp;  \
    }

#define ENGINE_REFLECT_DEFINE(...)                                                                         \
    const ::Engine::TypeInfo& Engine::Reflection<__VA_ARGS__>::Get() {                                     \
        static const ::Engine::TypeInfo& type = ::Engine::detail::DescribeType<__VA_ARGS__>(#__VA_ARGS__); \
        return type;                                                                                       \
    }                                                                                                      \
    /* Builds the type during start-up, so that lookups by name find it. */                                \
    const bool Engine::Reflection<__VA_ARGS__>::registeredAtStartUp = (Get(), true)
