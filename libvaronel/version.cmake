# VARONEL_LIB_VERSION (and _MAJOR): the library's version as varonel.h,
# the one place it is written, says it. For the build and for the package
# tests alike.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/include/varonel.h _varonel_version_lines
     REGEX "^#define VARONEL_VERSION_(MAJOR|MINOR|PATCH) ")
foreach(_part MAJOR MINOR PATCH)
  string(REGEX MATCH "VARONEL_VERSION_${_part} ([0-9]+)" _ "${_varonel_version_lines}")
  set(VARONEL_LIB_VERSION_${_part} ${CMAKE_MATCH_1})
endforeach()
set(VARONEL_LIB_VERSION
    ${VARONEL_LIB_VERSION_MAJOR}.${VARONEL_LIB_VERSION_MINOR}.${VARONEL_LIB_VERSION_PATCH})
