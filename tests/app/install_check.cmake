# Installs the build into a fresh prefix and checks the layout there, and
# that the second name runs the console edition.
# Run with -DBUILD_DIR=... -DPREFIX=... -DBINDIR=... -DPACKAGES="console;desktop"
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/layout.cmake)
varonel_check_layout("${PREFIX}" ${PACKAGES})
set(bin "${PREFIX}/${BINDIR}")
execute_process(COMMAND "${bin}/dravell" RESULT_VARIABLE rc OUTPUT_VARIABLE out INPUT_FILE /dev/null)
if(NOT rc EQUAL 1 OR NOT out MATCHES "USAGE: dravell file.mem")
  message(FATAL_ERROR "installed dravell gave ${rc}: ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
