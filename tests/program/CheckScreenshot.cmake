# Runs the program to write a screenshot, then checks that the file is a non-empty PNG.
# cmake -DPROGRAM=... -DRESOURCES=... -DFILE=... -P CheckScreenshot.cmake
file(REMOVE "${FILE}")
execute_process(
  COMMAND "${PROGRAM}" --screenshot "${FILE}" --frames 5 --resources "${RESOURCES}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program ended with ${result}")
endif()
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "no screenshot was written to ${FILE}")
endif()
file(SIZE "${FILE}" size)
file(READ "${FILE}" signature LIMIT 8 HEX)
if(size LESS 100 OR NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${FILE} is not a PNG picture (${size} bytes, starts ${signature})")
endif()
message("screenshot: ${FILE} (${size} bytes)")
