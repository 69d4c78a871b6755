# Empty dependencies file for qr_encode_families.
# This may be replaced when dependencies are built.
