# SPDX-License-Identifier: Apache-2.0
# Fails when a file the project wrote (source, header, script, build file, page, desktop
# entry, picture in SVG) carries no SPDX licence line near its top. Fuzz seeds are data
# and raster pictures have no room for one; LICENSE and the Debian changelog and
# copyright are the licence's own records.
# Usage: cmake -DSOURCE_DIR=<tree> -P licence_line_check.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(patterns *.h *.c *.cpp *.cmake CMakeLists.txt *.sh *.py *.map *.list *.conf *.1
             *.desktop *.xml *.svg *.md)
file(GLOB top_entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files .ci/run .gitignore)
foreach(entry IN LISTS top_entries)
  if(entry MATCHES "^(build.*|\\..*)$")
    continue()
  endif()
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
    set(globs "")
    foreach(pattern IN LISTS patterns)
      list(APPEND globs ${SOURCE_DIR}/${entry}/${pattern})
    endforeach()
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${globs})
    list(FILTER found EXCLUDE REGEX "/corpus/")
    list(APPEND files ${found})
  else()
    foreach(pattern IN LISTS patterns)
      string(REPLACE "." "\\." regex "${pattern}")
      string(REPLACE "*" ".*" regex "${regex}")
      if(entry MATCHES "^${regex}$")
        list(APPEND files ${entry})
      endif()
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES files)

set(failures "")
foreach(file IN LISTS files)
  # A shebang, an XML declaration or a man page's first request may come first.
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: (Apache-2\\.0|CC0-1\\.0)")
    string(APPEND failures "\n  ${file}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "files without an SPDX licence line in their first three lines:${failures}")
endif()
list(LENGTH files checked)
message(STATUS "${checked} files carry an SPDX licence line")
