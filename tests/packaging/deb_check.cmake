# The packages made by make_deb.cmake: their names, control fields, the
# dependencies dpkg-shlibdeps found, and the files each installs. The
# console package must not depend on the desktop toolkit, nor may its
# program load it.
# Run with -DOUT=... -DVERSION=<the programs' package version>
# -DLIB_VERSION=<the library's> -DLIB_DEB_VERSION=<its packages' version>
include(${CMAKE_CURRENT_LIST_DIR}/layout.cmake)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(wrong)
function(check_fields deb)  # field, a regular expression its value must match, ...
  set(fields ${ARGN})
  while(fields)
    list(POP_FRONT fields field pattern)
    execute_process(COMMAND dpkg-deb -f "${deb}" ${field} OUTPUT_VARIABLE value
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT value MATCHES "${pattern}")
      list(APPEND wrong "${deb}: ${field}: '${value}' does not match '${pattern}'")
    endif()
  endwhile()
  set(wrong ${wrong} PARENT_SCOPE)
endfunction()

set(console_deb "${OUT}/deb/varonel-console_${VERSION}_${arch}.deb")
set(desktop_deb "${OUT}/deb/varonel_${VERSION}_${arch}.deb")
foreach(deb "${console_deb}" "${desktop_deb}")
  if(NOT EXISTS "${deb}")
    file(GLOB debs "${OUT}/deb/*.deb")
    message(FATAL_ERROR "no ${deb}; the packages are ${debs}")
  endif()
  check_fields("${deb}"
    Version "^${VERSION}$"
    Architecture "^${arch}$"
    Section "^utils$"
    Priority "^optional$"
    Maintainer "^The Varonel developers <[^@ >]+@example\\.org>$"
    Depends "(^|, )libc6 \\(>= [^)]+\\)"
    Description "^viewer for dBase and Clipper memory-variable files \\([a-z]+\\)\n Varonel shows .+")
endforeach()
check_fields("${console_deb}" Package "^varonel-console$")
check_fields("${desktop_deb}"
  Package "^varonel$"
  Depends "(^|, )varonel-console \\(= ${VERSION}\\)(,|$)"
  Depends "(^|, )libqt6widgets6 \\(>= [^)]+\\)"
  Recommends "^qt6-wayland$")
# The C library, with its own version (LIB_DEB_VERSION): its shlibs file and
# ldconfig trigger, and the development package tied to its exact version.
set(library_deb "${OUT}/deb/libvaronel1_${LIB_DEB_VERSION}_${arch}.deb")
set(dev_deb "${OUT}/deb/libvaronel-dev_${LIB_DEB_VERSION}_${arch}.deb")
check_fields("${library_deb}" Package "^libvaronel1$" Section "^libs$" Version "^${LIB_DEB_VERSION}$"
  Depends "(^|, )libc6 \\(>= [^)]+\\)")
check_fields("${dev_deb}" Package "^libvaronel-dev$" Section "^libdevel$"
  Version "^${LIB_DEB_VERSION}$" Depends "^libvaronel1 \\(= ${LIB_DEB_VERSION}\\)$")
foreach(control "shlibs=^libvaronel 1 libvaronel1 \\(>= [0-9.]+\\)\n$"
                "triggers=^activate-noawait ldconfig\n$")
  string(REGEX MATCH "^[^=]+" name "${control}")
  string(REGEX REPLACE "^[^=]+=" "" pattern "${control}")
  execute_process(COMMAND dpkg-deb -I "${library_deb}" ${name} OUTPUT_VARIABLE text)
  if(NOT text MATCHES "${pattern}")
    list(APPEND wrong "libvaronel1: its ${name} file is '${text}'")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f "${console_deb}" Depends OUTPUT_VARIABLE depends)
if(depends MATCHES "qt|libx|wayland")
  list(APPEND wrong "the console package depends on the toolkit: ${depends}")
endif()
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "control fields:\n  ${text}")
endif()

# The console's program needs no library of the toolkit.
execute_process(COMMAND ldd "${OUT}/console/usr/libexec/varonel/varonel" OUTPUT_VARIABLE libs
                RESULT_VARIABLE rc)
if(rc OR libs MATCHES "[Qq]t|xcb|wayland")
  message(FATAL_ERROR "ldd of the console program (${rc}):\n${libs}")
endif()

foreach(dir console desktop library library-dev)
  file(GLOB top RELATIVE "${OUT}/${dir}" "${OUT}/${dir}/*")
  if(NOT top STREQUAL "usr")
    message(FATAL_ERROR "the ${dir} package installs into /${top}, not only /usr")
  endif()
endforeach()
varonel_check_package_files("${OUT}/console/usr" console)
varonel_check_package_files("${OUT}/desktop/usr" desktop)
varonel_check_package_files("${OUT}/library/usr" library)
varonel_check_package_files("${OUT}/library-dev/usr" library-dev)
varonel_check_layout("${OUT}/root/usr")
