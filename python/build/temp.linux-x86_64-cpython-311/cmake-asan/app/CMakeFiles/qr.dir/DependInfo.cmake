
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/app/main.cpp" "app/CMakeFiles/qr.dir/main.cpp.o" "gcc" "app/CMakeFiles/qr.dir/main.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake-asan/src/CMakeFiles/qr_encode.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake-asan/tools/common/CMakeFiles/qr_safe_output.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
