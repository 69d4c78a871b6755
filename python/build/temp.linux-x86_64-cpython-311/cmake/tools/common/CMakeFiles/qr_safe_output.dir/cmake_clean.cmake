file(REMOVE_RECURSE
  "../../archives/libqr_safe_output.a"
  "../../archives/libqr_safe_output.pdb"
  "CMakeFiles/qr_safe_output.dir/safe_output.cpp.o"
  "CMakeFiles/qr_safe_output.dir/safe_output.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_safe_output.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
