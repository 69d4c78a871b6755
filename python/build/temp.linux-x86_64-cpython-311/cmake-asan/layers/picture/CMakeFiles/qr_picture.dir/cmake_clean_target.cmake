file(REMOVE_RECURSE
  "../../archives/libqr_picture.a"
)
