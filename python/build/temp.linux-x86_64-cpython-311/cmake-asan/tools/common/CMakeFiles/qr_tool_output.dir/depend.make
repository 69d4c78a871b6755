# Empty dependencies file for qr_tool_output.
# This may be replaced when dependencies are built.
