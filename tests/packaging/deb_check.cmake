# The package made by make_deb.cmake: its name, its control fields, the
# dependencies dpkg-shlibdeps found, and the files it installs.
# Run with -DOUT=... -DVERSION=<project version>
include(${CMAKE_CURRENT_LIST_DIR}/layout.cmake)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${OUT}/deb/varonel_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  file(GLOB debs "${OUT}/deb/*.deb")
  message(FATAL_ERROR "no ${deb}; the package is called ${debs}")
endif()

set(wrong)
# field, a regular expression its value must match
set(fields
  Package "^varonel$"
  Version "^${VERSION}$"
  Architecture "^${arch}$"
  Section "^utils$"
  Maintainer "^The Varonel developers <[^@ >]+@example\\.org>$"
  # Found by dpkg-shlibdeps from the program's libraries, with versions.
  Depends "(^|, )libc6 \\(>= [^)]+\\)"
  Depends "(^|, )libqt6widgets6 \\(>= [^)]+\\)"
  Description "^viewer for dBase and Clipper memory-variable files\n Varonel shows .+")
while(fields)
  list(POP_FRONT fields field pattern)
  execute_process(COMMAND dpkg-deb -f "${deb}" ${field} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value MATCHES "${pattern}")
    list(APPEND wrong "${field}: '${value}' does not match '${pattern}'")
  endif()
endwhile()
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "control fields of ${deb}:\n  ${text}")
endif()

# Everything under /usr, nothing in the staging area's own paths.
file(GLOB top RELATIVE "${OUT}/root" "${OUT}/root/*")
if(NOT top STREQUAL "usr")
  message(FATAL_ERROR "the package installs into /${top}, not only /usr")
endif()
varonel_check_layout("${OUT}/root/usr")
