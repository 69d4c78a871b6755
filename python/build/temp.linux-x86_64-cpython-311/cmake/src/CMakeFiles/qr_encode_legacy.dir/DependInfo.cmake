
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/legacy/qr_core.cpp" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_core.cpp.o" "gcc" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_core.cpp.o.d"
  "/work/main/src/legacy/qr_greedy_merge.cpp" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_greedy_merge.cpp.o" "gcc" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_greedy_merge.cpp.o.d"
  "/work/main/src/legacy/qr_module_matrix.cpp" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_module_matrix.cpp.o" "gcc" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_module_matrix.cpp.o.d"
  "/work/main/src/legacy/qr_rs_tables.cpp" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_rs_tables.cpp.o" "gcc" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_rs_tables.cpp.o.d"
  "/work/main/src/legacy/qr_version_info.cpp" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_version_info.cpp.o" "gcc" "src/CMakeFiles/qr_encode_legacy.dir/legacy/qr_version_info.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
