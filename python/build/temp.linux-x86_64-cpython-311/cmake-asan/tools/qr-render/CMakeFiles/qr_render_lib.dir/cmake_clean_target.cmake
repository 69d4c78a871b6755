file(REMOVE_RECURSE
  "../../archives/libqr_render_lib.a"
)
