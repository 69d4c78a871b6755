# Empty dependencies file for qr_encode_layout.
# This may be replaced when dependencies are built.
