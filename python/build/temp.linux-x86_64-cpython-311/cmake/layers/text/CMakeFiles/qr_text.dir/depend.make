# Empty dependencies file for qr_text.
# This may be replaced when dependencies are built.
