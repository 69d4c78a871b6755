# Empty dependencies file for qr-render.
# This may be replaced when dependencies are built.
