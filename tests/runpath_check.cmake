# SPDX-License-Identifier: Apache-2.0
# Every program and shared library of the build tree, and of the tree `cmake --install`
# makes, searches for libraries only in absolute folders or ones relative to $ORIGIN:
# no empty entry (the current directory) and no other relative one in RUNPATH or RPATH.
# Arguments: READELF, BUILD_DIR, STAGE_DIR.
cmake_minimum_required(VERSION 3.25)

# Files that start as ELF and are linked (object files have no search path to check).
function(linked_elf_files root result)
  file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${root}/*")
  set(found "")
  foreach(file IN LISTS candidates)
    # Install tests stage their trees inside the build tree, and may be removing one.
    file(RELATIVE_PATH relative "${root}" "${file}")
    if(relative MATCHES "(^|/)CMakeFiles/|-stage/" OR relative MATCHES "\\.(o|a)$" OR IS_SYMLINK "${file}"
       OR NOT EXISTS "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND found "${file}")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The offending entries of one file, as "file: [path]" lines.
function(unsafe_search_paths file result)
  execute_process(COMMAND "${READELF}" -d "${file}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE dynamic ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} "${file}: readelf failed (${status})" PARENT_SCOPE)
    return()
  endif()
  set(bad "")
  string(REGEX MATCHALL "Library (runpath|rpath): \\[[^\n]*\\]" lines "${dynamic}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Library (runpath|rpath): \\[(.*)\\]$" "\\2" value "${line}")
    if(value STREQUAL "" OR value MATCHES "(^:|::|:$)")
      list(APPEND bad "${file}: [${value}] has an empty entry")
    endif()
    string(REPLACE ":" ";" entries "${value}")
    foreach(entry IN LISTS entries)
      if(NOT entry STREQUAL "" AND NOT entry MATCHES "^/" AND NOT entry MATCHES "^\\$(ORIGIN|{ORIGIN})(/|$)")
        list(APPEND bad "${file}: [${value}] has the relative entry '${entry}'")
      endif()
    endforeach()
  endforeach()
  set(${result} "${bad}" PARENT_SCOPE)
endfunction()

# Checks one tree; it must hold the program and its three libraries at least.
function(check_tree root)
  linked_elf_files("${root}" files)
  foreach(required tarvin libdoscalls.so libkelmor.so libpmwin.so)
    set(present FALSE)
    foreach(file IN LISTS files)
      get_filename_component(name "${file}" NAME)
      if(name STREQUAL required)
        set(present TRUE)
      endif()
    endforeach()
    if(NOT present)
      message(FATAL_ERROR "${root} holds no ${required} to check")
    endif()
  endforeach()
  set(problems "")
  foreach(file IN LISTS files)
    unsafe_search_paths("${file}" bad)
    list(APPEND problems ${bad})
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "library search paths that are empty or relative:\n  ${text}\n"
                        "(a file an older build left where it no longer builds can simply be deleted)")
  endif()
  list(LENGTH files checked)
  message(STATUS "${root}: ${checked} programs and libraries, every search path absolute or $ORIGIN-based")
endfunction()

check_tree("${BUILD_DIR}")

file(REMOVE_RECURSE "${STAGE_DIR}")
set(ENV{DESTDIR} "${STAGE_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr/local
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
check_tree("${STAGE_DIR}")
file(REMOVE_RECURSE "${STAGE_DIR}")
