file(REMOVE_RECURSE
  "../../qr-render"
  "../../qr-render.pdb"
  "CMakeFiles/qr-render.dir/main.cpp.o"
  "CMakeFiles/qr-render.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr-render.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
