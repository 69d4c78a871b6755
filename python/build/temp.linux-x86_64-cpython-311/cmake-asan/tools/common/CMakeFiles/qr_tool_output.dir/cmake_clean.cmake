file(REMOVE_RECURSE
  "../../archives/libqr_tool_output.a"
  "../../archives/libqr_tool_output.pdb"
  "CMakeFiles/qr_tool_output.dir/destination.cpp.o"
  "CMakeFiles/qr_tool_output.dir/destination.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_tool_output.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
