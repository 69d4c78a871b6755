file(REMOVE_RECURSE
  "../../archives/libqr_encode_tool_lib.a"
  "../../archives/libqr_encode_tool_lib.pdb"
  "CMakeFiles/qr_encode_tool_lib.dir/batch.cpp.o"
  "CMakeFiles/qr_encode_tool_lib.dir/batch.cpp.o.d"
  "CMakeFiles/qr_encode_tool_lib.dir/encode.cpp.o"
  "CMakeFiles/qr_encode_tool_lib.dir/encode.cpp.o.d"
  "CMakeFiles/qr_encode_tool_lib.dir/input.cpp.o"
  "CMakeFiles/qr_encode_tool_lib.dir/input.cpp.o.d"
  "CMakeFiles/qr_encode_tool_lib.dir/options.cpp.o"
  "CMakeFiles/qr_encode_tool_lib.dir/options.cpp.o.d"
  "CMakeFiles/qr_encode_tool_lib.dir/progress.cpp.o"
  "CMakeFiles/qr_encode_tool_lib.dir/progress.cpp.o.d"
  "CMakeFiles/qr_encode_tool_lib.dir/text.cpp.o"
  "CMakeFiles/qr_encode_tool_lib.dir/text.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_tool_lib.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
