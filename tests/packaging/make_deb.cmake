# Builds the Debian packages of the build tree into OUT/deb with CPack and
# unpacks each as dpkg would lay it out, each into a folder of its own and
# all into OUT/root.
# Run with -DCPACK=<cpack> -DBUILD_DIR=... -DOUT=...
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT}/deb"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs RELATIVE "${OUT}/deb" "${OUT}/deb/*.deb")
list(SORT debs)
# Each package into a folder of its own (varonel-console into console,
# varonel into desktop, libvaronel1 into library, libvaronel-dev into
# library-dev, python3-varonel into python), and all of them into root.
set(folders varonel-console=console varonel=desktop libvaronel1=library libvaronel-dev=library-dev
            python3-varonel=python)
set(made)
foreach(deb ${debs})
  string(REGEX REPLACE "_.*" "" package "${deb}")
  set(dir)
  foreach(f ${folders})
    if(f MATCHES "^${package}=(.+)$")
      set(dir ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT dir)
    message(FATAL_ERROR "cpack made a package that is not known here: ${deb}")
  endif()
  list(APPEND made ${package})
  foreach(to ${dir} root)
    execute_process(COMMAND dpkg-deb -x "${OUT}/deb/${deb}" "${OUT}/${to}" RESULT_VARIABLE rc
                    ERROR_VARIABLE err)
    if(rc)
      message(FATAL_ERROR "dpkg-deb -x ${deb} failed (${rc}): ${err}")
    endif()
  endforeach()
endforeach()
list(SORT made)
# The Python module's package is there when the module is built; the
# package test python_check.cmake looks for it then.
list(REMOVE_ITEM made python3-varonel)
if(NOT made STREQUAL "libvaronel-dev;libvaronel1;varonel;varonel-console")
  message(FATAL_ERROR "cpack made ${made}, not varonel-console, varonel, libvaronel1 and libvaronel-dev")
endif()
