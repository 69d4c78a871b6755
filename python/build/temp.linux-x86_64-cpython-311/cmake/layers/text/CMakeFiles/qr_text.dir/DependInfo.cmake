
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/layers/text/gs1.cpp" "layers/text/CMakeFiles/qr_text.dir/gs1.cpp.o" "gcc" "layers/text/CMakeFiles/qr_text.dir/gs1.cpp.o.d"
  "/work/main/layers/text/text.cpp" "layers/text/CMakeFiles/qr_text.dir/text.cpp.o" "gcc" "layers/text/CMakeFiles/qr_text.dir/text.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/src/CMakeFiles/qr_encode.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
