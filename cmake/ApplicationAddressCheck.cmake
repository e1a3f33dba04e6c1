# Accepts only a plain e-mail address: letters, digits and . _ + - before
# the @, a dotted domain after it. No spaces, quotes, ? & # % or control
# characters, so it can go into a mailto link and the file as it is. It must
# also show whole on the done page: the link starts at x 160 and the panel's
# frame at x 408.

# How wide each character an address may hold is drawn there, in 1/64 px:
# the link's font, Liberation Sans Bold at 11 px (what "Arial" is on a
# Linux desktop). A widget test checks every entry against the font itself.
set(VELMORAN_LINK_CHARACTERS
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-@")
set(VELMORAN_LINK_ADVANCES
    391 430 391 430 391 234 430 430 195 195 391 195 625 430 430 430 430 273 391 234 430 391 547
    391 391 352
    508 508 508 508 469 430 547 508 195 391 508 430 586 508 547 469 547 508 469 430 508 469 664
    469 469 430
    391 391 391 391 391 391 391 391 391 391
    195 391 411 234 686)
set(VELMORAN_LINK_ROOM_PX 248)

# The address's width on the done page, in 1/64 px.
function(velmoran_link_width address out_var)
  set(width 0)
  string(LENGTH "${address}" length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(i RANGE ${last})
      string(SUBSTRING "${address}" ${i} 1 character)
      string(FIND "${VELMORAN_LINK_CHARACTERS}" "${character}" index)
      if(index GREATER_EQUAL 0)
        list(GET VELMORAN_LINK_ADVANCES ${index} advance)
        math(EXPR width "${width} + ${advance}")
      endif()
    endforeach()
  endif()
  set(${out_var} ${width} PARENT_SCOPE)
endfunction()

# What is wrong with the address, or nothing.
function(velmoran_address_problem address out_var)
  set(${out_var} "" PARENT_SCOPE)
  set(pattern "^[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
  if(NOT address MATCHES "${pattern}")
    set(${out_var}
        "'${address}' is not a plain e-mail address (letters, digits and . _ + - before the @, a dotted domain after it)"
        PARENT_SCOPE)
    return()
  endif()
  velmoran_link_width("${address}" width)
  math(EXPR room "${VELMORAN_LINK_ROOM_PX} * 64")
  if(width GREATER room)
    math(EXPR shown "(${width} + 63) / 64")
    set(${out_var}
        "'${address}' is ${shown} px wide on the done page, where ${VELMORAN_LINK_ROOM_PX} px fit (about 40 characters of an ordinary address): it would be cut at the window's edge"
        PARENT_SCOPE)
  endif()
endfunction()

# Run as a script: cmake -DADDRESS=... -P ApplicationAddressCheck.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velmoran_address_problem("${ADDRESS}" problem)
  if(problem)
    message(FATAL_ERROR "VELMORAN_APPLICATION_ADDRESS ${problem}")
  endif()
endif()
