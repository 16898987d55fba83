# SPDX-License-Identifier: Apache-2.0
# Run as: cmake -DNM=<nm> -DLIBRARY=<lib.so> -DEXPECTED=<name;...> -P check_exports.cmake
#     or: cmake -DNM=<nm> -DLIBRARY=<lib.so> -DHEADERS=<h;...> -DAPI_MACRO=<X_API> [-DALSO=<name;...>]
#               -P check_exports.cmake
# A shipped library exports exactly its API: the names given, or the functions its
# public headers declare with its export macro. No test hook, no internals. ALSO names
# what a test build of a library exports besides (the tests' copy of libdoscalls.so).
if(NOT DEFINED EXPECTED)
  set(EXPECTED)
  foreach(header IN LISTS HEADERS)
    file(READ ${header} text)
    string(REGEX MATCHALL "\n${API_MACRO}[^(;]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(" declarations "${text}")
    foreach(declaration IN LISTS declarations)
      string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\($" name "${declaration}")
      list(APPEND EXPECTED ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  if(EXPECTED STREQUAL "")
    message(FATAL_ERROR "no ${API_MACRO} declarations found in ${HEADERS}")
  endif()
  list(APPEND EXPECTED ${ALSO})
endif()
list(SORT EXPECTED)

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

if(NOT names STREQUAL EXPECTED)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${names}\ninstead of\n  ${EXPECTED}")
endif()
