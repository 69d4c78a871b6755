file(REMOVE_RECURSE
  "../../archives/libqr_tool_common.a"
)
