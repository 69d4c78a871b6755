# Empty dependencies file for qr_encode.
# This may be replaced when dependencies are built.
