# Builds the Debian packages of the build tree into OUT/deb with CPack and
# unpacks each as dpkg would lay it out: the console package into
# OUT/console, the desktop package into OUT/desktop, and both into OUT/root.
# Run with -DCPACK=<cpack> -DBUILD_DIR=... -DOUT=...
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT}/deb"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs RELATIVE "${OUT}/deb" "${OUT}/deb/*.deb")
list(SORT debs)
# The Python module's package is unpacked on its own, into OUT/python.
set(python_debs ${debs})
list(FILTER python_debs INCLUDE REGEX "^python3-varonel_")
list(FILTER debs EXCLUDE REGEX "^python3-varonel_")
foreach(deb ${python_debs})
  execute_process(COMMAND dpkg-deb -x "${OUT}/deb/${deb}" "${OUT}/python" RESULT_VARIABLE rc
                  ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "dpkg-deb -x ${deb} failed (${rc}): ${err}")
  endif()
endforeach()
if(NOT debs MATCHES "^varonel-console_[^;]+\\.deb;varonel_[^;]+\\.deb$")
  message(FATAL_ERROR "cpack made other packages than varonel-console and varonel: ${debs}")
endif()
list(GET debs 0 console)
list(GET debs 1 desktop)
foreach(pair "${console}=console" "${desktop}=desktop" "${console}=root" "${desktop}=root")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 deb)
  list(GET pair 1 dir)
  execute_process(COMMAND dpkg-deb -x "${OUT}/deb/${deb}" "${OUT}/${dir}" RESULT_VARIABLE rc
                  ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "dpkg-deb -x ${deb} failed (${rc}): ${err}")
  endif()
endforeach()
