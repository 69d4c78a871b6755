
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tools/qr-render/bitmap.cpp" "tools/qr-render/CMakeFiles/qr_render_lib.dir/bitmap.cpp.o" "gcc" "tools/qr-render/CMakeFiles/qr_render_lib.dir/bitmap.cpp.o.d"
  "/work/main/tools/qr-render/command_line.cpp" "tools/qr-render/CMakeFiles/qr_render_lib.dir/command_line.cpp.o" "gcc" "tools/qr-render/CMakeFiles/qr_render_lib.dir/command_line.cpp.o.d"
  "/work/main/tools/qr-render/file_io.cpp" "tools/qr-render/CMakeFiles/qr_render_lib.dir/file_io.cpp.o" "gcc" "tools/qr-render/CMakeFiles/qr_render_lib.dir/file_io.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/layers/picture/CMakeFiles/qr_picture.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/tools/common/CMakeFiles/qr_tool_output.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/tools/common/CMakeFiles/qr_tool_common.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/src/CMakeFiles/qr_encode.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/tools/common/CMakeFiles/qr_safe_output.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
