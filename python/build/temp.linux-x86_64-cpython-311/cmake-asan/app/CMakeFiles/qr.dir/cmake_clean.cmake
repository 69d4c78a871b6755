file(REMOVE_RECURSE
  "../qr"
  "../qr.pdb"
  "CMakeFiles/qr.dir/main.cpp.o"
  "CMakeFiles/qr.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
