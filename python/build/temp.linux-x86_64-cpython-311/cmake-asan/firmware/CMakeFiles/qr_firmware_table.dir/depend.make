# Empty dependencies file for qr_firmware_table.
# This may be replaced when dependencies are built.
