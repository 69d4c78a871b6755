# Empty compiler generated dependencies file for qr-encode.
# This may be replaced when dependencies are built.
