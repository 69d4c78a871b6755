# Empty dependencies file for qr_encode_legacy.
# This may be replaced when dependencies are built.
