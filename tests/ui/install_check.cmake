# SPDX-License-Identifier: Apache-2.0
# Installs the build into a scratch DESTDIR and checks that the installed program runs
# (its libraries found through the RPATH) and that its desktop files are in place.
# Arguments: BUILD_DIR, STAGE_DIR, VERSION.
file(REMOVE_RECURSE "${STAGE_DIR}")
set(ENV{DESTDIR} "${STAGE_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr/local
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(root "${STAGE_DIR}/usr/local")
foreach(file
    bin/tarvin
    share/applications/io.github.tarvin.Tarvin.desktop
    share/metainfo/io.github.tarvin.Tarvin.metainfo.xml
    share/man/man1/tarvin.1
    share/icons/hicolor/16x16/apps/io.github.tarvin.Tarvin.png
    share/icons/hicolor/256x256/apps/io.github.tarvin.Tarvin.png
    share/icons/hicolor/scalable/apps/io.github.tarvin.Tarvin.svg)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Outside the build tree only the RPATH can lead the program to its libraries.
unset(ENV{LD_LIBRARY_PATH})
execute_process(COMMAND "${root}/bin/tarvin" --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output STREQUAL "tarvin ${VERSION}\n")
  message(FATAL_ERROR "installed tarvin --version: status ${result}, output '${output}', errors '${errors}'")
endif()
file(REMOVE_RECURSE "${STAGE_DIR}")
