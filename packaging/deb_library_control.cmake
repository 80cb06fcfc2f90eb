# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS):
# gives libvaronel1 the control files Debian's policy asks of a shared
# library, which CPack does not write. Its shlibs file says which package
# provides libvaronel.so.1, and an ldconfig trigger replaces the postinst and
# postrm that call ldconfig themselves.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  if(NOT name MATCHES "^libvaronel1_([^_]+)_")
    continue()
  endif()
  set(upstream "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "-[^-]+$" "" upstream "${upstream}")
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "dpkg-deb -R ${deb} failed: ${rc}")
  endif()
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  file(WRITE "${tree}/DEBIAN/triggers" "activate-noawait ldconfig\n")
  file(WRITE "${tree}/DEBIAN/shlibs" "libvaronel 1 libvaronel1 (>= ${upstream})\n")
  file(CHMOD "${tree}/DEBIAN/triggers" "${tree}/DEBIAN/shlibs"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(rc)
    message(FATAL_ERROR "dpkg-deb -b ${deb} failed: ${rc}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
