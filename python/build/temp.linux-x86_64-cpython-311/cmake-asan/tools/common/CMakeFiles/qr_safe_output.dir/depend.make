# Empty dependencies file for qr_safe_output.
# This may be replaced when dependencies are built.
