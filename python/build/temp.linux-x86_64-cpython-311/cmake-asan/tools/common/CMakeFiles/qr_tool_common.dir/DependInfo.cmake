
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tools/common/command_options.cpp" "tools/common/CMakeFiles/qr_tool_common.dir/command_options.cpp.o" "gcc" "tools/common/CMakeFiles/qr_tool_common.dir/command_options.cpp.o.d"
  "/work/main/tools/common/read_all.cpp" "tools/common/CMakeFiles/qr_tool_common.dir/read_all.cpp.o" "gcc" "tools/common/CMakeFiles/qr_tool_common.dir/read_all.cpp.o.d"
  "/work/main/tools/common/symbol_size.cpp" "tools/common/CMakeFiles/qr_tool_common.dir/symbol_size.cpp.o" "gcc" "tools/common/CMakeFiles/qr_tool_common.dir/symbol_size.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
