file(REMOVE_RECURSE
  "../../archives/libqr_tool_common.a"
  "../../archives/libqr_tool_common.pdb"
  "CMakeFiles/qr_tool_common.dir/command_options.cpp.o"
  "CMakeFiles/qr_tool_common.dir/command_options.cpp.o.d"
  "CMakeFiles/qr_tool_common.dir/read_all.cpp.o"
  "CMakeFiles/qr_tool_common.dir/read_all.cpp.o.d"
  "CMakeFiles/qr_tool_common.dir/symbol_size.cpp.o"
  "CMakeFiles/qr_tool_common.dir/symbol_size.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_tool_common.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
