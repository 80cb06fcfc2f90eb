# Debian's own check of the packages: no error and no warning, so that a
# new tag fails the build. Run with -DOUT=... (make_deb.cmake's folder).
file(GLOB debs "${OUT}/deb/*.deb")
find_program(LINTIAN lintian REQUIRED)
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "lintian (${rc}):\n${out}${err}")
endif()
