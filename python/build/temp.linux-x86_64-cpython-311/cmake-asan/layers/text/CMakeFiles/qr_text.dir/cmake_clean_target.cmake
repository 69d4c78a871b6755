file(REMOVE_RECURSE
  "../../archives/libqr_text.a"
)
