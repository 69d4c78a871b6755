file(REMOVE_RECURSE
  "../archives/libqr_encode.a"
  "../archives/libqr_encode.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_encode.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
