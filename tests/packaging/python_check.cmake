# The python3-varonel package made by make_deb.cmake: its control fields,
# exactly its files, and the module imported from the unpacked package by
# the whole pytest suite.
# Run with -DOUT=... -DVERSION=... -DPYTHON=<interpreter> -DPYVER=3.N -DTESTS=<tests/python>
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${OUT}/deb/python3-varonel_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  message(FATAL_ERROR "no ${deb}")
endif()
string(REPLACE "." "\\." pyver_re "${PYVER}")
set(wrong)
foreach(pair
    "Package=^python3-varonel$" "Section=^python$" "Architecture=^${arch}$"
    "Depends=(^|, )python3 \\(>= ${pyver_re}~\\), python3 \\(<< 3\\.[0-9]+\\)(,|$)"
    "Depends=(^|, )libc6 \\(>= [^)]+\\)" "Depends=(^|, )libstdc\\+\\+6 \\(>= [^)]+\\)"
    "Suggests=^python3-pandas$"
    "Description=^Python module for dBase and Clipper memory-variable files\n Varonel reads .+")
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} field)
  math(EXPR eq "${eq} + 1")
  string(SUBSTRING "${pair}" ${eq} -1 pattern)
  execute_process(COMMAND dpkg-deb -f "${deb}" ${field} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value MATCHES "${pattern}")
    list(APPEND wrong "${field}: '${value}' does not match '${pattern}'")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
if(depends MATCHES "qt|libvaronel|varonel-console")
  list(APPEND wrong "the module needs nothing else of varonel's, nor the toolkit: ${depends}")
endif()

set(root "${OUT}/python/usr")
set(site lib/python3/dist-packages/varonel)
execute_process(COMMAND "${PYTHON}" -c "import sysconfig; print(sysconfig.get_config_var('EXT_SUFFIX'))"
                OUTPUT_VARIABLE suffix OUTPUT_STRIP_TRAILING_WHITESPACE)
# Every file of the source package, no more: its Python files, the stubs and
# the marker, beside the built module.
file(GLOB sources RELATIVE "${TESTS}/../../python/varonel" "${TESTS}/../../python/varonel/*.py")
list(TRANSFORM sources PREPEND "${site}/")
set(expected ${sources} ${site}/_varonel.pyi ${site}/py.typed
    ${site}/_varonel${suffix} share/doc/python3-varonel/changelog.Debian.gz
    share/doc/python3-varonel/copyright)
list(SORT expected)
file(GLOB_RECURSE found RELATIVE "${root}" LIST_DIRECTORIES false "${root}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  list(APPEND wrong "the package holds ${found}, not ${expected}")
endif()
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "python3-varonel:\n  ${text}")
endif()

# Bytecode is written elsewhere, so the unpacked tree stays as packed.
set(ENV{PYTHONPATH} "${root}/lib/python3/dist-packages")
set(ENV{PYTHONDONTWRITEBYTECODE} 1)
execute_process(COMMAND "${PYTHON}" -c "import varonel; print(varonel.__file__)"
                OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(rc OR NOT file STREQUAL "${root}/${site}/__init__.py")
  message(FATAL_ERROR "import varonel from the package (${rc}) gave ${file}")
endif()
execute_process(COMMAND "${PYTHON}" -m pytest -q -p no:cacheprovider "${TESTS}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "pytest against the package (${rc}):\n${out}")
endif()
