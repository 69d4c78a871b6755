file(REMOVE_RECURSE
  "CMakeFiles/qr_encode_api.dir/api/qr_encode_api.cpp.o"
  "CMakeFiles/qr_encode_api.dir/api/qr_encode_api.cpp.o.d"
  "CMakeFiles/qr_encode_api.dir/api/qr_pipeline.cpp.o"
  "CMakeFiles/qr_encode_api.dir/api/qr_pipeline.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_api.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
