# A copy of the resource folder with one picture of a window removed: the game still starts and
# runs, and the log says once which picture is missing and which object shows the placeholder.
# cmake -DPROGRAM=... -DRESOURCES=... -DCOPY=<scratch folder> -P CheckMissingPicture.cmake
set(picture "UI/Quiz/Correct")
file(REMOVE_RECURSE "${COPY}")
file(COPY "${RESOURCES}/" DESTINATION "${COPY}")
if(NOT EXISTS "${COPY}/${picture}.png")
  message(FATAL_ERROR "${RESOURCES} has no ${picture}.png to remove")
endif()
file(REMOVE "${COPY}/${picture}.png")
execute_process(
  COMMAND "${PROGRAM}" --headless --frames 30 --resources "${COPY}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${COPY}")
set(log "${output}${errors}")
message("${log}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program ended with ${result}")
endif()
if(NOT log MATCHES "Pennyroad stopped after 30 frames")
  message(FATAL_ERROR "the game did not run its 30 frames")
endif()
string(REGEX MATCHALL "\\[error\\]" error_tags "${log}")
list(LENGTH error_tags count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one error line, got ${count}")
endif()
# The file that names the picture, the object that shows it, and the picture itself.
if(NOT log MATCHES "\\[error\\] [^\n]*FbWindow_Quiz\\.prefab[^\n]*object '[^'\n]*/Correct/Picture'[^\n]*'${picture}'[^\n]*placeholder")
  message(FATAL_ERROR "the error line does not name the prefab, the object and the picture")
endif()
