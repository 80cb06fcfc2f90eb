# Runs DRAVELL (a path) on the bundled examples/basic.mem, with standard
# input not a terminal, and compares its whole output with the banner of
# tests/data/banner.txt, the file line and the console lines of
# examples/basic.lines.
# Run with -DDRAVELL=... -DEXAMPLES=<the examples folder>
file(READ "${CMAKE_CURRENT_LIST_DIR}/../data/banner.txt" expected)
string(APPEND expected "File : basic.mem\n")
file(STRINGS "${EXAMPLES}/basic.lines" lines REGEX "^dos: ")
if(NOT lines)
  message(FATAL_ERROR "no console lines in ${EXAMPLES}/basic.lines")
endif()
foreach(line IN LISTS lines)
  string(SUBSTRING "${line}" 5 -1 text)
  string(APPEND expected "\n${text}")   # every entry line begins with a line break
endforeach()
string(APPEND expected "\n")

execute_process(COMMAND "${DRAVELL}" basic.mem WORKING_DIRECTORY "${EXAMPLES}" INPUT_FILE /dev/null
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0" OR NOT err STREQUAL "")
  message(FATAL_ERROR "${DRAVELL} basic.mem ended with ${rc}:\n${err}")
endif()
if(NOT out STREQUAL expected)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/dravell-basic.out" "${out}")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/dravell-basic.exp" "${expected}")
  message(FATAL_ERROR "${DRAVELL} basic.mem printed other text than expected; see dravell-basic.out and .exp")
endif()
