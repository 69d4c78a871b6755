
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/layout/qr_mask_choice.cpp" "src/CMakeFiles/qr_encode_layout.dir/layout/qr_mask_choice.cpp.o" "gcc" "src/CMakeFiles/qr_encode_layout.dir/layout/qr_mask_choice.cpp.o.d"
  "/work/main/src/layout/qr_packing.cpp" "src/CMakeFiles/qr_encode_layout.dir/layout/qr_packing.cpp.o" "gcc" "src/CMakeFiles/qr_encode_layout.dir/layout/qr_packing.cpp.o.d"
  "/work/main/src/layout/qr_symbol_layout.cpp" "src/CMakeFiles/qr_encode_layout.dir/layout/qr_symbol_layout.cpp.o" "gcc" "src/CMakeFiles/qr_encode_layout.dir/layout/qr_symbol_layout.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
