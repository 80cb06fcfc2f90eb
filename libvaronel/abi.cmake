# The shared library's ABI against the baseline kept in the tree
# (libvaronel/libvaronel.abi, written by abidw): MODE=check fails on any
# difference abidiff finds, an addition included; MODE=write makes the
# baseline again from the library built (cmake --build --preset dev
# --target varonel_abi_baseline), which is a decision its commit explains.
# Only the public header's types count, and source paths are written
# relative to the tree, so that the file is the same from any checkout.
# Run with -DMODE=check|write -DLIB=... -DBASELINE=... -DSOURCE_DIR=...
set(headers ${SOURCE_DIR}/libvaronel/include)
set(abi_options --drop-private-types --exported-interfaces-only)
find_program(ABIDW abidw)
find_program(ABIDIFF abidiff)
find_program(READELF readelf)
if(NOT ABIDW OR NOT ABIDIFF)
  message(FATAL_ERROR "abidw and abidiff are missing (scripts/deps.sh: abigail-tools)")
endif()
# Without debug information abidw sees the symbols alone: too little to
# compare a struct's layout (a release build), so the check is skipped.
execute_process(COMMAND ${READELF} -S "${LIB}" OUTPUT_VARIABLE sections)
if(NOT sections MATCHES "\\.debug_info")
  message("SKIPPED: ${LIB} has no debug information")
  return()
endif()

if(MODE STREQUAL "write")
  execute_process(COMMAND ${ABIDW} --no-corpus-path --no-comp-dir-path --no-show-locs
                          --no-elf-needed --drop-undefined-syms --type-id-style hash
                          --headers-dir ${headers} ${abi_options} "${LIB}"
                  OUTPUT_VARIABLE abi RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "abidw failed (${rc})")
  endif()
  string(REPLACE "${SOURCE_DIR}/" "" abi "${abi}")
  file(WRITE "${BASELINE}" "${abi}")
  message("wrote ${BASELINE}")
else()
  execute_process(COMMAND ${ABIDIFF} --headers-dir2 ${headers} ${abi_options} "${BASELINE}"
                          "${LIB}"
                  OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "the library's ABI differs from libvaronel/libvaronel.abi (abidiff ${rc}):\n"
                        "${report}\nIf the change is meant, make the baseline again "
                        "(cmake --build --preset dev --target varonel_abi_baseline) and say why "
                        "in its commit.")
  endif()
  message("the ABI is the baseline's")
endif()
