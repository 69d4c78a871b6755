# Empty compiler generated dependencies file for qr_render_lib.
# This may be replaced when dependencies are built.
