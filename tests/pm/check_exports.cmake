# Run as: cmake -DNM=<nm> -DLIBRARY=<libpmwin.so> "-DHEADERS=<pmwin.h;pmresources.h>" -P check_exports.cmake
# The library must export exactly the functions its public headers declare: no test
# driver, no internals.
set(expected)
foreach(header IN LISTS HEADERS)
  file(READ ${header} text)
  string(REGEX MATCHALL "\nPMWIN_API[^(;]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(" declarations "${text}")
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\($" name "${declaration}")
    list(APPEND expected ${CMAKE_MATCH_1})
  endforeach()
endforeach()
list(SORT expected)
if(expected STREQUAL "")
  message(FATAL_ERROR "no PMWIN_API declarations found in ${HEADERS}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(names)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* +[A-Za-z] +([^ @]+)")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT names)

if(NOT names STREQUAL expected)
  message(FATAL_ERROR "libpmwin.so exports\n  ${names}\ninstead of\n  ${expected}")
endif()
