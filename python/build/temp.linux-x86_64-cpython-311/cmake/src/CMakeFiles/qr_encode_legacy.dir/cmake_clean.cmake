file(REMOVE_RECURSE
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_core.cpp.o"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_core.cpp.o.d"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_greedy_merge.cpp.o"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_greedy_merge.cpp.o.d"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_module_matrix.cpp.o"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_module_matrix.cpp.o.d"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_rs_tables.cpp.o"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_rs_tables.cpp.o.d"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_version_info.cpp.o"
  "CMakeFiles/qr_encode_legacy.dir/legacy/qr_version_info.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode_legacy.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
