file(REMOVE_RECURSE
  "CMakeFiles/qr_encode_families.dir/families/qr_code_symbol.cpp.o"
  "CMakeFiles/qr_encode_families.dir/families/qr_code_symbol.cpp.o.d"
  "CMakeFiles/qr_encode_families.dir/families/qr_micro_symbol.cpp.o"
  "CMakeFiles/qr_encode_families.dir/families/qr_micro_symbol.cpp.o.d"
  "CMakeFiles/qr_encode_families.dir/families/qr_rmqr_symbol.cpp.o"
  "CMakeFiles/qr_encode_families.dir/families/qr_rmqr_symbol.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_families.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
