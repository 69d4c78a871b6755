
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tools/qr-encode/batch.cpp" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/batch.cpp.o" "gcc" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/batch.cpp.o.d"
  "/work/main/tools/qr-encode/encode.cpp" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/encode.cpp.o" "gcc" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/encode.cpp.o.d"
  "/work/main/tools/qr-encode/input.cpp" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/input.cpp.o" "gcc" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/input.cpp.o.d"
  "/work/main/tools/qr-encode/options.cpp" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/options.cpp.o" "gcc" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/options.cpp.o.d"
  "/work/main/tools/qr-encode/progress.cpp" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/progress.cpp.o" "gcc" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/progress.cpp.o.d"
  "/work/main/tools/qr-encode/text.cpp" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/text.cpp.o" "gcc" "tools/qr-encode/CMakeFiles/qr_encode_tool_lib.dir/text.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/layers/text/CMakeFiles/qr_text.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/layers/picture/CMakeFiles/qr_picture.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/tools/common/CMakeFiles/qr_tool_output.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/tools/common/CMakeFiles/qr_tool_common.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/src/CMakeFiles/qr_encode.dir/DependInfo.cmake"
  "/work/main/python/build/temp.linux-x86_64-cpython-311/cmake/tools/common/CMakeFiles/qr_safe_output.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
