# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the Debian
# packages, never by cmake --install: qr and its manual page get the names
# that update-alternatives links /usr/bin/qr and qr.1.gz to (see postinst),
# the manual pages are compressed as Debian keeps them, and each package gets
# its copyright file.
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(component_dir ${staged})
  get_filename_component(component ${component_dir} NAME)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  if(NOT IS_DIRECTORY "${component_dir}" OR package STREQUAL "")
    continue()
  endif()
  set(usr "${component_dir}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(EXISTS "${usr}/bin/qr")
    file(RENAME "${usr}/bin/qr" "${usr}/bin/qr.qr-encode")
    file(RENAME "${usr}/share/man/man1/qr.1" "${usr}/share/man/man1/qr.qr-encode.1")
  endif()
  file(GLOB pages "${usr}/share/man/man1/*.1")
  foreach(page ${pages})
    execute_process(COMMAND gzip -9n "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${page} failed")
    endif()
  endforeach()
  file(READ "${CPACK_QR_LICENSE_FILE}" license)
  file(WRITE "${usr}/share/doc/${package}/copyright"
       "${package}: the qr_encode QR Code encoder, ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}\n\n${license}")
endforeach()
