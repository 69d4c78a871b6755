file(REMOVE_RECURSE
  "../archives/libqr_encode.a"
)
