
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/layers/picture/draw.cpp" "layers/picture/CMakeFiles/qr_picture.dir/draw.cpp.o" "gcc" "layers/picture/CMakeFiles/qr_picture.dir/draw.cpp.o.d"
  "/work/main/layers/picture/png.cpp" "layers/picture/CMakeFiles/qr_picture.dir/png.cpp.o" "gcc" "layers/picture/CMakeFiles/qr_picture.dir/png.cpp.o.d"
  "/work/main/layers/picture/rules.cpp" "layers/picture/CMakeFiles/qr_picture.dir/rules.cpp.o" "gcc" "layers/picture/CMakeFiles/qr_picture.dir/rules.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake-asan/src/CMakeFiles/qr_encode.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
