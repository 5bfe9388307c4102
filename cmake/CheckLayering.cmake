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
# The game's folders: the records and rules both sides read, the match, its windows, the scenes
# that put the match and the windows together, and the built-in pupil that plays through them.
set(game_folders core board screens scenes autoplay)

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

# The folders of one layer, in their order. A folder missing from the order is an error too: its
# place must be chosen when it is made.
function(check_folders layer order)
  file(GLOB children RELATIVE "${ROOT}/${layer}" "${ROOT}/${layer}/*")
  foreach(folder IN LISTS children)
    if(IS_DIRECTORY "${ROOT}/${layer}/${folder}")
      list(FIND order "${folder}" index)
      if(index EQUAL -1)
        list(APPEND violations "${layer}/${folder}: not in the folder order of cmake/CheckLayering.cmake")
        continue()
      endif()
      file(GLOB_RECURSE files "${ROOT}/${layer}/${folder}/*.h" "${ROOT}/${layer}/${folder}/*.cpp")
      foreach(file IN LISTS files)
        check_includes("${file}" ${index} "${order}" "${layer}/")
      endforeach()
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_folders(platform "${platform_folders}")
check_folders(game "${game_folders}")

if(violations)
  list(JOIN violations "\n  " shown)
  message(FATAL_ERROR "Includes that point up the layers:\n  ${shown}")
endif()
message(STATUS "Layering: every include points down")
