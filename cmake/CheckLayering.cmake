# Checks that every include points down the layers: run as `cmake -DROOT=<source dir> -P
# cmake/CheckLayering.cmake` (a test does). Prints every include that points up or sideways and
# fails when there is one.
#
# Two orders, each from the bottom up. A layer may include itself and any layer before it in its
# list, never one after it. The engine's folders are ordered finely, so that a folder never
# reaches up to what builds on it (the scene files below the resource folder that loads them, the
# hosts above the scene they run).
set(layers platform framework school game apps)
set(platform_folders
  log text reflect core math io json xml tasks routines scene scenefile resources input font
  physics audio web camera render ui tweens gl host window)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayering: pass -DROOT=<source dir>")
endif()

set(violations "")
function(check_includes file own_index order prefix)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${prefix}[A-Za-z0-9_]+/")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"${prefix}([A-Za-z0-9_]+)/" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    list(FIND order "${target}" target_index)
    if(target_index GREATER own_index)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      string(STRIP "${line}" line)
      list(APPEND violations "${shown}: ${line}")
      set(violations "${violations}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Whole layers: platform, framework, school, game, apps.
list(LENGTH layers layer_count)
foreach(layer IN LISTS layers)
  list(FIND layers "${layer}" index)
  file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    check_includes("${file}" ${index} "${layers}" "")
  endforeach()
endforeach()

# The engine's own folders. A folder missing from the list is an error too: its place must be
# chosen when it is made.
file(GLOB children RELATIVE "${ROOT}/platform" "${ROOT}/platform/*")
foreach(folder IN LISTS children)
  if(IS_DIRECTORY "${ROOT}/platform/${folder}")
    list(FIND platform_folders "${folder}" index)
    if(index EQUAL -1)
      list(APPEND violations "platform/${folder}: not in the folder order of cmake/CheckLayering.cmake")
      continue()
    endif()
    file(GLOB_RECURSE files "${ROOT}/platform/${folder}/*.h" "${ROOT}/platform/${folder}/*.cpp")
    foreach(file IN LISTS files)
      check_includes("${file}" ${index} "${platform_folders}" "platform/")
    endforeach()
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n  " shown)
  message(FATAL_ERROR "Includes that point up the layers:\n  ${shown}")
endif()
message(STATUS "Layering: every include points down")
