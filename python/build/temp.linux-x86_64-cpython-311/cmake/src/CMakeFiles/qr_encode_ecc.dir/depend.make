# Empty dependencies file for qr_encode_ecc.
# This may be replaced when dependencies are built.
