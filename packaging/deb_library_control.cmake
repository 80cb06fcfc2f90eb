# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS):
# the library's two packages take the library's own version
# (CPACK_VARONEL_LIB_DEB_VERSION, from varonel.h), not the programs', which
# CPack gives every package (their file names have it already:
# CPACK_DEBIAN_LIBRARY_FILE_NAME); and libvaronel1 gets the control files
# Debian's policy asks of a shared library, which CPack does not write. Its
# shlibs file says which package provides libvaronel.so.1, and an ldconfig
# trigger replaces the postinst and postrm that call ldconfig themselves.
set(version "${CPACK_VARONEL_LIB_DEB_VERSION}")
string(REGEX REPLACE "-[^-]+$" "" upstream "${version}")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  if(NOT name MATCHES "^(libvaronel1|libvaronel-dev)_[^_]+_(.+)$")
    continue()
  endif()
  set(package "${CMAKE_MATCH_1}")
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "dpkg-deb -R ${deb} failed: ${rc}")
  endif()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nVersion: [^\n]*" "\nVersion: ${version}" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  if(package STREQUAL "libvaronel1")
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    file(WRITE "${tree}/DEBIAN/triggers" "activate-noawait ldconfig\n")
    file(WRITE "${tree}/DEBIAN/shlibs" "libvaronel 1 libvaronel1 (>= ${upstream})\n")
    file(CHMOD "${tree}/DEBIAN/triggers" "${tree}/DEBIAN/shlibs"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(rc)
    message(FATAL_ERROR "dpkg-deb -b ${deb} failed: ${rc}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
