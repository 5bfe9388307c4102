# The layering check fails on an include that points up the game's folders, and names it: a small
# tree where the match reaches into a window and a scene, and a window includes the match (which
# is allowed). Run as `cmake -DCHECK=<CheckLayering.cmake> -DWORK=<scratch dir> -P <this file>`.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/game/board/FbMatch.h" "#pragma once\n#include \"game/core/FbRules.h\"\n#include \"game/screens/FbWindow.h\"\n")
file(WRITE "${WORK}/game/board/nodes/FbSquare.cpp" "#include \"game/scenes/FbScene.h\"\n")
file(WRITE "${WORK}/game/screens/FbWindow.h" "#pragma once\n#include \"game/board/FbMatch.h\"\n")
file(WRITE "${WORK}/game/core/FbRules.h" "#pragma once\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the layering check passed a board file that includes a window and a scene:\n${output}")
endif()
foreach(expected "game/board/FbMatch.h: #include \"game/screens/FbWindow.h\""
                 "game/board/nodes/FbSquare.cpp: #include \"game/scenes/FbScene.h\"")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layering check did not name ${expected}:\n${output}")
  endif()
endforeach()
string(FIND "${output}" "game/screens/FbWindow.h:" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the layering check refused a window that includes the match:\n${output}")
endif()
# A folder the order does not know is refused too: its place must be chosen when it is made.
file(WRITE "${WORK}/game/extras/FbThing.h" "#pragma once\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "game/extras: not in the folder order" at)
if(result EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the layering check took a game folder it has no place for:\n${output}")
endif()
