# Empty dependencies file for qr_picture.
# This may be replaced when dependencies are built.
