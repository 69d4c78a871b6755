file(REMOVE_RECURSE
  "../../archives/libqr_render_lib.a"
  "../../archives/libqr_render_lib.pdb"
  "CMakeFiles/qr_render_lib.dir/bitmap.cpp.o"
  "CMakeFiles/qr_render_lib.dir/bitmap.cpp.o.d"
  "CMakeFiles/qr_render_lib.dir/command_line.cpp.o"
  "CMakeFiles/qr_render_lib.dir/command_line.cpp.o.d"
  "CMakeFiles/qr_render_lib.dir/file_io.cpp.o"
  "CMakeFiles/qr_render_lib.dir/file_io.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_render_lib.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
