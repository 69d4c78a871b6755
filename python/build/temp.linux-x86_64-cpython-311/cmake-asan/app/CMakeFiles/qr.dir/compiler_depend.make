# Empty compiler generated dependencies file for qr.
# This may be replaced when dependencies are built.
