file(REMOVE_RECURSE
  "../../qr-encode"
  "../../qr-encode.pdb"
  "CMakeFiles/qr-encode.dir/main.cpp.o"
  "CMakeFiles/qr-encode.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr-encode.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
