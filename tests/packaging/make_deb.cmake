# Builds the Debian package of the build tree into OUT/deb with CPack and
# unpacks it into OUT/root, as dpkg would lay it out.
# Run with -DCPACK=<cpack> -DBUILD_DIR=... -DOUT=...
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT}/deb"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs "${OUT}/deb/*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "cpack made ${n} packages: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -x ${debs} "${OUT}/root" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "dpkg-deb -x ${debs} failed (${rc}): ${err}")
endif()
