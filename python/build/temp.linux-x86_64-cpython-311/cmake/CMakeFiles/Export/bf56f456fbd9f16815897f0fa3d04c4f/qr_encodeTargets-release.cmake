#----------------------------------------------------------------
# Generated CMake target import file for configuration "Release".
#----------------------------------------------------------------

# Commands may need to know the format version.
set(CMAKE_IMPORT_FILE_VERSION 1)

# Import target "qr_encode::qr_encode" for configuration "Release"
set_property(TARGET qr_encode::qr_encode APPEND PROPERTY IMPORTED_CONFIGURATIONS RELEASE)
set_target_properties(qr_encode::qr_encode PROPERTIES
  IMPORTED_LINK_INTERFACE_LANGUAGES_RELEASE "CXX"
  IMPORTED_LOCATION_RELEASE "${_IMPORT_PREFIX}/lib/libqr_encode.a"
  )

list(APPEND _cmake_import_check_targets qr_encode::qr_encode )
list(APPEND _cmake_import_check_files_for_qr_encode::qr_encode "${_IMPORT_PREFIX}/lib/libqr_encode.a" )

# Commands beyond this point should not need to know the version.
set(CMAKE_IMPORT_FILE_VERSION)
