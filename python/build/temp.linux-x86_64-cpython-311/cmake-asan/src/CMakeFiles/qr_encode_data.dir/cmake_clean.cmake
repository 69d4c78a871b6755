file(REMOVE_RECURSE
  "CMakeFiles/qr_encode_data.dir/data/qr_data_encoding.cpp.o"
  "CMakeFiles/qr_encode_data.dir/data/qr_data_encoding.cpp.o.d"
  "CMakeFiles/qr_encode_data.dir/data/qr_padding.cpp.o"
  "CMakeFiles/qr_encode_data.dir/data/qr_padding.cpp.o.d"
  "CMakeFiles/qr_encode_data.dir/data/qr_segment_optimal.cpp.o"
  "CMakeFiles/qr_encode_data.dir/data/qr_segment_optimal.cpp.o.d"
  "CMakeFiles/qr_encode_data.dir/data/qr_version_choice.cpp.o"
  "CMakeFiles/qr_encode_data.dir/data/qr_version_choice.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_data.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
