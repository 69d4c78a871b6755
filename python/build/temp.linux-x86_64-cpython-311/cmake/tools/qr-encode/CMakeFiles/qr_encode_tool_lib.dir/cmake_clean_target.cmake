file(REMOVE_RECURSE
  "../../archives/libqr_encode_tool_lib.a"
)
