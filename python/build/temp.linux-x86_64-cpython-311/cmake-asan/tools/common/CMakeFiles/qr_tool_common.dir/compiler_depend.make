# Empty compiler generated dependencies file for qr_tool_common.
# This may be replaced when dependencies are built.
