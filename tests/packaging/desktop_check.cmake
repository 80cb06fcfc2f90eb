# The desktop entry passes desktop-file-validate without a word, names a
# program and an icon the package installs, and claims the MIME type the
# package's MIME file defines; that file builds a MIME database in which
# both globs land with their low weight.
# Run with -DROOT=<the package's usr folder> -DWORK=<a scratch folder>
set(entry "${ROOT}/share/applications/varonel.desktop")
execute_process(COMMAND desktop-file-validate "${entry}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (${rc}):\n${out}")
endif()

# The entry's values hold semicolons, so it is read as one text, not as a
# list of lines.
file(READ "${entry}" text)
string(REGEX MATCH "\nExec=([^ \n]+)" _ "${text}")
set(exec "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nIcon=([^\n]+)" _ "${text}")
set(icon "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nMimeType=([^;\n]+);\n" _ "${text}")
set(mime "${CMAKE_MATCH_1}")
if(exec STREQUAL "" OR NOT EXISTS "${ROOT}/bin/${exec}")
  message(FATAL_ERROR "Exec names '${exec}', which is not in bin/")
endif()
if(icon STREQUAL "" OR NOT EXISTS "${ROOT}/share/icons/hicolor/32x32/apps/${icon}.png")
  message(FATAL_ERROR "Icon names '${icon}', which is not in the icon theme")
endif()

set(xml "${ROOT}/share/mime/packages/varonel.xml")
file(READ "${xml}" text)
string(REGEX MATCHALL "<mime-type type=\"[^\"]+\"" types "${text}")
if(NOT types STREQUAL "<mime-type type=\"${mime}\"")
  message(FATAL_ERROR "the desktop entry claims '${mime}'; varonel.xml defines ${types}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/packages")
file(COPY "${xml}" DESTINATION "${WORK}/packages")
execute_process(COMMAND update-mime-database "${WORK}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc OR err MATCHES "[Ee]rror|[Ww]arning|[Ii]nvalid")
  message(FATAL_ERROR "update-mime-database (${rc}):\n${out}${err}")
endif()
file(STRINGS "${WORK}/globs2" globs REGEX ":${mime}:")
foreach(glob "10:${mime}:\\*\\.mem" "10:${mime}:\\*\\.MEM:cs")
  if(NOT globs MATCHES "(^|;)${glob}(;|$)")
    message(FATAL_ERROR "no ${glob} in the MIME database's globs, only: ${globs}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
