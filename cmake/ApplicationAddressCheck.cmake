# Accepts only a plain e-mail address: letters, digits and . _ + - before
# the @, a dotted domain after it. No spaces, quotes, ? & # % or control
# characters, so it can go into a mailto link and the file as it is.
function(velmoran_check_address address)
  set(pattern "^[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
  if(NOT address MATCHES "${pattern}")
    message(FATAL_ERROR
      "VELMORAN_APPLICATION_ADDRESS '${address}' is not a plain e-mail address "
      "(letters, digits and . _ + - before the @, a dotted domain after it)")
  endif()
endfunction()

# Run as a script: cmake -DADDRESS=... -P ApplicationAddressCheck.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velmoran_check_address("${ADDRESS}")
endif()
