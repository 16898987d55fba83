# SPDX-License-Identifier: Apache-2.0
# Builds one include probe and judges it: EXPECT "reaches" must build; "cannot" must fail
# because HEADER is not found, not for some other reason.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${PROBE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "reaches")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reachable from ${FROM}:\n${out}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${FROM} reaches ${HEADER}, which its README rules out")
else()
  string(FIND "${out}" "${HEADER}: No such file" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the probe failed, but not for want of ${HEADER}:\n${out}")
  endif()
endif()
