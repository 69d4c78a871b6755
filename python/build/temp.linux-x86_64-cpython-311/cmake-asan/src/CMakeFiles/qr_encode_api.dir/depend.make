# Empty dependencies file for qr_encode_api.
# This may be replaced when dependencies are built.
