# Empty dependencies file for qr_encode_data.
# This may be replaced when dependencies are built.
