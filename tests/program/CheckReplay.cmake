# Plays the same seeded stage twice headless and checks that the two matches are the same, roll by
# roll (the per-roll lines and the result), and that they print one line per roll.
# cmake -DPROGRAM=... -DRESOURCES=... -P CheckReplay.cmake
set(runs "")
foreach(run 1 2)
  execute_process(
    COMMAND "${PROGRAM}" --headless --fast --autoplay --stage 3 --seed 5 --resources "${RESOURCES}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run}: the program ended with ${result}\n${output}")
  endif()
  # The rolls ("[12턴] 2번 주사위 ...") and the result line.
  string(REGEX MATCHALL "\\[[0-9]+턴\\][^\n]*|autoplay result:[^\n]*" lines "${output}")
  list(LENGTH lines count)
  if(count LESS 100)
    message(FATAL_ERROR "run ${run}: only ${count} roll lines\n${output}")
  endif()
  list(APPEND runs "${lines}")
  set(run${run} "${lines}")
endforeach()
if(NOT run1 STREQUAL run2)
  message(FATAL_ERROR "the same seed played two different matches")
endif()
