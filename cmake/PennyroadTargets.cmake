# Shared compile settings and the one-library-per-folder rule.

add_library(pennyroad_options INTERFACE)
target_compile_features(pennyroad_options INTERFACE cxx_std_20)
target_compile_options(pennyroad_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports -Wrestrict on std::string concatenation at -O3 where there is no overlap (GCC bug
# 105651); it is noise, and with -Werror it would break optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pennyroad_options INTERFACE -Wno-restrict)
endif()
# The fuzzing build compiles with clang, whose warnings differ from the g++ ones the code is kept
# clean against: they are shown there but never stop it.
if(PENNYROAD_WERROR AND NOT PENNYROAD_FUZZ)
  target_compile_options(pennyroad_options INTERFACE -Werror)
endif()
if(PENNYROAD_SANITIZE)
  target_compile_options(pennyroad_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pennyroad_options INTERFACE -fsanitize=address,undefined)
endif()
# ThreadSanitizer cannot share a build with AddressSanitizer; it gets a build folder of its own.
if(PENNYROAD_TSAN)
  if(PENNYROAD_SANITIZE OR PENNYROAD_FUZZ)
    message(FATAL_ERROR "PENNYROAD_TSAN cannot be combined with PENNYROAD_SANITIZE or PENNYROAD_FUZZ")
  endif()
  # -Wno-tsan: GCC warns that ThreadSanitizer does not model the fences Boost.Asio puts round its
  # handlers; the handlers' queues are also guarded by locks, which it does see.
  target_compile_options(pennyroad_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  target_link_options(pennyroad_options INTERFACE -fsanitize=thread)
endif()
# Fuzzing: every layer gets libFuzzer's coverage instrumentation and the sanitizers; only the
# fuzz targets themselves link libFuzzer's main (fuzz/CMakeLists.txt). clang 14 cannot emit
# coroutines with both coverage and the function-type check ("Cannot represent a difference across
# sections"), so that one check is left out.
if(PENNYROAD_FUZZ)
  target_compile_options(pennyroad_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(pennyroad_options INTERFACE -fsanitize=address,undefined)
endif()
# A program records only the shared libraries it calls, so none is loaded at start-up for nothing.
# The system GCC does this by default, but not with sanitizers; other toolchains may not at all.
target_link_options(pennyroad_options INTERFACE "LINKER:--as-needed")
# Every header is included by its path from the repository root: "platform/math/Vector3.h".
target_include_directories(pennyroad_options INTERFACE "${PROJECT_SOURCE_DIR}")

# pennyroad_link_layers(<target> <layers>...)
# Links the layers into a program whole: components and other types register themselves with the
# reflection from their own object files, and scene files find them by name, so no object file may
# be dropped for looking unused. (Interface layers have nothing to drop.)
function(pennyroad_link_layers target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  foreach(layer IN LISTS ARGN)
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${layer} WHOLE_ARCHIVE)
    endif()
  endforeach()
endfunction()

# pennyroad_layer(<name> [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...])
# Builds one static library from every source under the calling folder. A folder that holds
# no sources yet becomes an interface target, so the layer arrows can be declared up front.
function(pennyroad_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_link_libraries(${name} PUBLIC pennyroad_options ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE pennyroad_options ${ARG_DEPENDS} ${ARG_PRIVATE_DEPENDS})
  endif()
endfunction()
