# SPDX-License-Identifier: Apache-2.0
# Run by CPack on the staged tree before it is packed: what Debian asks of a package's
# documentation. The manual pages are compressed with `gzip -9n` (no name or time
# stamp, so the package builds the same twice), the copyright and changelog go to
# usr/share/doc/tarvin. Files made here get 0644 whatever the umask or the checkout.
cmake_minimum_required(VERSION 3.25)

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${root}/bin/tarvin")
  message(FATAL_ERROR "no staged program at ${root}/bin/tarvin")
endif()
set(readable PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

function(gzip_into source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
  file(CHMOD "${target}" ${readable})
endfunction()

file(GLOB_RECURSE manual_pages "${root}/share/man/*")
foreach(page IN LISTS manual_pages)
  if(NOT page MATCHES "\\.gz$")
    gzip_into("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()

set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_TARVIN_PACKAGING_DIR}/copyright" "${doc}/copyright")
file(CHMOD "${doc}/copyright" ${readable})
gzip_into("${CPACK_TARVIN_PACKAGING_DIR}/changelog" "${doc}/changelog.gz")
