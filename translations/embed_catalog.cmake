# SPDX-License-Identifier: Apache-2.0
# Writes OUTPUT, a header holding the compiled catalog QM (lrelease's output) as the
# byte array kEnglishCatalog. Runs as `cmake -P`.
file(READ "${QM}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
set(source "// Generated from tarvin_en.ts by lrelease and embed_catalog.cmake.\n")
string(APPEND source "#ifndef TARVIN_ENGLISH_CATALOG_H\n#define TARVIN_ENGLISH_CATALOG_H\n\n")
string(APPEND source "alignas(4) inline const unsigned char kEnglishCatalog[] = {\n    ${bytes}\n};\n\n#endif\n")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
