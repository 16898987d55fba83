# SPDX-License-Identifier: Apache-2.0
# Writes OUTPUT, a C++ source holding the icon PNGs of ICON_DIR (tarvin-<size>.png for
# each of SIZES) as byte arrays and the icon resource (id 1) that lists them.
# Runs as `cmake -P`, so the build needs no tool besides CMake.
set(source "// Generated from resources/icon/tarvin-*.png by embed_icon.cmake.\n")
string(APPEND source "#include \"resource_parts.h\"\n#include \"resources.h\"\n\nnamespace {\n\n")
set(images "")
foreach(size IN LISTS SIZES)
  file(READ "${ICON_DIR}/tarvin-${size}.png" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND source "const unsigned char kPng${size}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND images "    {kPng${size}, sizeof kPng${size}},\n")
endforeach()
string(APPEND source "const IconImage kImages[] = {\n${images}};\n\n}  // namespace\n\n")
string(APPEND source "const IconTemplate mainIcon = {kMainResourceId, kImages, sizeof kImages / sizeof kImages[0]};\n")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
