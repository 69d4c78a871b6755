file(REMOVE_RECURSE
  "../../archives/libqr_safe_output.a"
)
