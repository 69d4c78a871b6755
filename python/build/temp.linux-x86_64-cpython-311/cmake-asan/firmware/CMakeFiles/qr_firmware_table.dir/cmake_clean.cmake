file(REMOVE_RECURSE
  "CMakeFiles/qr_firmware_table.dir/host_table.cpp.o"
  "CMakeFiles/qr_firmware_table.dir/host_table.cpp.o.d"
  "CMakeFiles/qr_firmware_table.dir/table.cpp.o"
  "CMakeFiles/qr_firmware_table.dir/table.cpp.o.d"
  "qr_firmware_table"
  "qr_firmware_table.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/qr_firmware_table.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
