# SPDX-License-Identifier: Apache-2.0
# Fails when a source or header of the tree names a project header by a path
# ("../x.h", "core/x.h") instead of its bare file name, or when two headers outside
# tests/ share a file name, so that a bare name could mean either.
# Usage: cmake -DSOURCE_DIR=<tree> -P include_style_check.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Build folders (build, build-*) and .git hold no sources of ours.
file(GLOB top_entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files "")
foreach(entry IN LISTS top_entries)
  if(entry MATCHES "^(build.*|\\..*)$")
    continue()
  endif()
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${entry}/*.h ${SOURCE_DIR}/${entry}/*.hpp ${SOURCE_DIR}/${entry}/*.c
         ${SOURCE_DIR}/${entry}/*.cc ${SOURCE_DIR}/${entry}/*.cpp)
    list(APPEND files ${found})
  elseif(entry MATCHES "\\.(h|hpp|c|cc|cpp)$")
    list(APPEND files ${entry})
  endif()
endforeach()

set(failures "")
foreach(file IN LISTS files)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND failures "  ${file}: ${line} (name the header alone)\n")
  endforeach()
endforeach()

set(seen_names "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(h|hpp)$" OR file MATCHES "^tests/")
    continue()
  endif()
  get_filename_component(name ${file} NAME)
  string(MAKE_C_IDENTIFIER "${name}" key)
  if(DEFINED first_of_${key})
    string(APPEND failures "  ${file} and ${first_of_${key}} share the name ${name}\n")
  else()
    set(first_of_${key} ${file})
  endif()
endforeach()

list(LENGTH files file_count)
if(failures)
  message(FATAL_ERROR "Includes must name headers by their bare file name, and header names must be unique:\n${failures}")
endif()
message(STATUS "${file_count} sources and headers: bare includes only, no two headers of one name")
