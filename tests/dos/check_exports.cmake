# Run as: cmake -DNM=<nm> -DLIBRARY=<libdoscalls.so> -DHEADERS=<h1;h2;...> -P check_exports.cmake
# The library exports exactly the C calls its public headers declare (DOSCALLS_API):
# the Dos* and Machine* API, and no test hook (MachineTest*).
set(expected)
foreach(header IN LISTS HEADERS)
  file(READ ${header} text)
  string(REGEX MATCHALL "\nDOSCALLS_API[^(;]*[ *]([A-Za-z0-9_]+)\\(" declarations "${text}")
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "([A-Za-z0-9_]+)\\($" name "${declaration}")
    list(APPEND expected ${CMAKE_MATCH_1})
  endforeach()
endforeach()
list(SORT expected)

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

foreach(name IN LISTS names)
  if(NOT name MATCHES "^(Dos|Machine)[A-Za-z]+$" OR name MATCHES "^MachineTest")
    message(FATAL_ERROR "libdoscalls.so exports ${name}, which is not a call of its API")
  endif()
endforeach()
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "libdoscalls.so exports\n  ${names}\ninstead of what its headers declare\n  ${expected}")
endif()
