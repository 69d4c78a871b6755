file(REMOVE_RECURSE
  "../../archives/libqr_text.a"
  "../../archives/libqr_text.pdb"
  "CMakeFiles/qr_text.dir/gs1.cpp.o"
  "CMakeFiles/qr_text.dir/gs1.cpp.o.d"
  "CMakeFiles/qr_text.dir/text.cpp.o"
  "CMakeFiles/qr_text.dir/text.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_text.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
