# Empty dependencies file for qr.
# This may be replaced when dependencies are built.
