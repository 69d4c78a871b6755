
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/data/qr_data_encoding.cpp" "src/CMakeFiles/qr_encode_data.dir/data/qr_data_encoding.cpp.o" "gcc" "src/CMakeFiles/qr_encode_data.dir/data/qr_data_encoding.cpp.o.d"
  "/work/main/src/data/qr_padding.cpp" "src/CMakeFiles/qr_encode_data.dir/data/qr_padding.cpp.o" "gcc" "src/CMakeFiles/qr_encode_data.dir/data/qr_padding.cpp.o.d"
  "/work/main/src/data/qr_segment_optimal.cpp" "src/CMakeFiles/qr_encode_data.dir/data/qr_segment_optimal.cpp.o" "gcc" "src/CMakeFiles/qr_encode_data.dir/data/qr_segment_optimal.cpp.o.d"
  "/work/main/src/data/qr_version_choice.cpp" "src/CMakeFiles/qr_encode_data.dir/data/qr_version_choice.cpp.o" "gcc" "src/CMakeFiles/qr_encode_data.dir/data/qr_version_choice.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
