file(REMOVE_RECURSE
  "CMakeFiles/qr_encode_ecc.dir/ecc/qr_error_correction.cpp.o"
  "CMakeFiles/qr_encode_ecc.dir/ecc/qr_error_correction.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_ecc.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
