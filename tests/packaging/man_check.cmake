# The installed manual pages render without a single warning, and man-db
# can read their NAME lines for whatis and apropos.
# Run with -DMANDIR=<the package's share/man/man1>
foreach(page varonel dravell varonel-export)
  set(f "${MANDIR}/${page}.1.gz")
  execute_process(COMMAND gzip -dc "${f}" COMMAND groff -man -ww -z
                  RESULTS_VARIABLE rcs ERROR_VARIABLE err)
  if(NOT rcs STREQUAL "0;0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${page}.1 (${rcs}):\n${err}")
  endif()
  execute_process(COMMAND lexgrog "${f}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc OR NOT out MATCHES ": \"${page} - [^\"]+\"")
    message(FATAL_ERROR "whatis cannot read ${page}.1 (${rc}): ${out}${err}")
  endif()
endforeach()
