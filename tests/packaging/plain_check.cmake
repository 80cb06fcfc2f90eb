# The packages of a plain build (cmake -B WORK, no preset, no prefix, no
# build type, then cpack): the same files in the same places as the package
# preset's (layout.cmake's lists, which deb_check.cmake holds those to), and
# lintian without an error or a warning. Without the desktop edition and the
# Python module, to stay quick; WORK is kept, so a second run only relinks.
# Run with -DCPACK=<cpack> -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -DLIB_VERSION=...
include(${CMAKE_CURRENT_LIST_DIR}/layout.cmake)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${rc}):\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}" -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX}
    -DVARONEL_TESTS=OFF -DVARONEL_DESKTOP=OFF -DVARONEL_PYTHON=OFF)
run(${CMAKE_COMMAND} --build "${WORK}" --parallel 4)
file(REMOVE_RECURSE "${WORK}/deb" "${WORK}/unpacked")
file(MAKE_DIRECTORY "${WORK}/unpacked")
run("${CPACK}" --config "${WORK}/CPackConfig.cmake" -G DEB -B "${WORK}/deb")

file(GLOB debs RELATIVE "${WORK}/deb" "${WORK}/deb/*.deb")
list(SORT debs)
set(made)
foreach(deb ${debs})
  string(REGEX REPLACE "_.*" "" package "${deb}")
  list(APPEND made ${package})
  run(dpkg-deb -x "${WORK}/deb/${deb}" "${WORK}/unpacked/${package}")
endforeach()
if(NOT made STREQUAL "libvaronel-dev;libvaronel1;varonel-console")
  message(FATAL_ERROR "cpack made ${made}, not varonel-console, libvaronel1 and libvaronel-dev")
endif()
foreach(pair varonel-console=console libvaronel1=library libvaronel-dev=library-dev)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 package)
  list(GET pair 1 which)
  file(GLOB top RELATIVE "${WORK}/unpacked/${package}" "${WORK}/unpacked/${package}/*")
  if(NOT top STREQUAL "usr")
    message(FATAL_ERROR "${package} of the plain build installs into /${top}, not only /usr")
  endif()
  varonel_check_package_files("${WORK}/unpacked/${package}/usr" ${which})
endforeach()

# The .pc names where the library is, as the package puts it.
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE triplet
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(READ "${WORK}/unpacked/libvaronel-dev/usr/lib/${triplet}/pkgconfig/varonel.pc" pc)
if(NOT pc MATCHES "(^|\n)prefix=/usr\n" OR NOT pc MATCHES "\nlibdir=\\\${prefix}/lib/${triplet}\n")
  message(FATAL_ERROR "varonel.pc of the plain build:\n${pc}")
endif()

# The same lintian check as the preset's packages.
set(OUT "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/lintian_check.cmake")
