file(REMOVE_RECURSE
  "../../archives/libqr_picture.a"
  "../../archives/libqr_picture.pdb"
  "CMakeFiles/qr_picture.dir/draw.cpp.o"
  "CMakeFiles/qr_picture.dir/draw.cpp.o.d"
  "CMakeFiles/qr_picture.dir/png.cpp.o"
  "CMakeFiles/qr_picture.dir/png.cpp.o.d"
  "CMakeFiles/qr_picture.dir/rules.cpp.o"
  "CMakeFiles/qr_picture.dir/rules.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_picture.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
