# Empty dependencies file for qr_encode_tool_lib.
# This may be replaced when dependencies are built.
