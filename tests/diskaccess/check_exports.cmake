# Run as: cmake -DNM=<nm> -DLIBRARY=<libkelmor.so> -P check_exports.cmake
# The library must export exactly its twelve functions and nothing else.
set(expected
  ABS_GeometryToRBA ABS_RBAToGeometry ABS_ReadSectors ABS_WriteSectors
  LOG1_GeometryToRBA LOG1_RBAToGeometry LOG1_ReadSectors LOG1_WriteSectors
  LOG2_GeometryToRBA LOG2_RBAToGeometry LOG2_ReadBytes LOG2_WriteBytes)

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
  message(FATAL_ERROR "libkelmor.so exports\n  ${names}\ninstead of\n  ${expected}")
endif()
