# The static library's one object: the library's, the core's and the host
# layer's objects linked into one (ld -r), and then every global symbol but
# the C API's made local, so that a program linking libvaronel.a can have
# names of its own such as CODE_PAGES or entry_size. Nothing else links to
# them: all references between those objects are inside the one object, and
# what it needs from outside (libc, libstdc++) stays undefined as before.
# Weak symbols (inline functions, templates) stay as they are: a program's
# own definition of one wins, as with any library.
# Run with -DLD=... -DNM=... -DOBJCOPY=... -DOUT=... -DOBJECTS=a.o|b.o|...
string(REPLACE "|" ";" objects "${OBJECTS}")
set(joined "${OUT}.joined.o")
execute_process(COMMAND "${LD}" -r -o "${joined}" ${objects} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "ld -r failed (${rc}): ${err}")
endif()
execute_process(COMMAND "${NM}" -g --defined-only "${joined}" OUTPUT_VARIABLE lines RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "nm ${joined} failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${lines}")
set(local "")
foreach(line IN LISTS lines)
  # "ADDRESS TYPE NAME": a strong definition is an upper-case type but W, V
  # (weak) and U (undefined, not listed with --defined-only anyway).
  if(line MATCHES "^[0-9a-fA-F]* ([A-Z]) (.+)$")
    set(type ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(NOT type MATCHES "^[WVU]$" AND NOT name MATCHES "^varonel_")
      string(APPEND local "${name}\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}.local" "${local}")
execute_process(COMMAND "${OBJCOPY}" "--localize-symbols=${OUT}.local" "${joined}" "${OUT}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "objcopy failed (${rc}): ${err}")
endif()
file(REMOVE "${joined}")
