file(REMOVE_RECURSE
  "CMakeFiles/qr_encode_layout.dir/layout/qr_mask_choice.cpp.o"
  "CMakeFiles/qr_encode_layout.dir/layout/qr_mask_choice.cpp.o.d"
  "CMakeFiles/qr_encode_layout.dir/layout/qr_packing.cpp.o"
  "CMakeFiles/qr_encode_layout.dir/layout/qr_packing.cpp.o.d"
  "CMakeFiles/qr_encode_layout.dir/layout/qr_symbol_layout.cpp.o"
  "CMakeFiles/qr_encode_layout.dir/layout/qr_symbol_layout.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_layout.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
