# The group's application address is fixed when the program is built. It ends
# up in a mailto link and in the application file, so only a plain address is
# accepted: nothing in it can add URL parameters or break the file's layout.
set(VELMORAN_APPLICATION_ADDRESS "apply@velmoran-sylphade.example"
    CACHE STRING "E-mail address that applications are sent to")

include(${CMAKE_CURRENT_LIST_DIR}/ApplicationAddressCheck.cmake)
velmoran_address_problem("${VELMORAN_APPLICATION_ADDRESS}" _address_problem)
if(_address_problem)
  # Not taken: the address accepted before it (or the default) stays.
  if(DEFINED CACHE{VELMORAN_ACCEPTED_APPLICATION_ADDRESS})
    set(VELMORAN_APPLICATION_ADDRESS "${VELMORAN_ACCEPTED_APPLICATION_ADDRESS}"
        CACHE STRING "E-mail address that applications are sent to" FORCE)
    set(_address_kept "${VELMORAN_ACCEPTED_APPLICATION_ADDRESS}, set before, stays")
  else()
    unset(VELMORAN_APPLICATION_ADDRESS CACHE)
    set(_address_kept "the default address stays")
  endif()
  message(FATAL_ERROR
    "VELMORAN_APPLICATION_ADDRESS ${_address_problem}.\n"
    "It is not taken: ${_address_kept}. Configure again with another "
    "-DVELMORAN_APPLICATION_ADDRESS=..., or without one to keep that.")
endif()
set(VELMORAN_ACCEPTED_APPLICATION_ADDRESS "${VELMORAN_APPLICATION_ADDRESS}"
    CACHE INTERNAL "The last application address configuring accepted")
string(LENGTH "${VELMORAN_APPLICATION_ADDRESS}" _address_length)
if(_address_length GREATER 41)
  message(STATUS "An application address longer than 41 characters moves the right edge of the "
                 "application file's closing box line that holds it past column 78")
endif()

# The subject of every e-mail to that address: the mail link, the saved-file
# notice's new message and the tests all take it from here.
set(VELMORAN_MAIL_SUBJECT "VSR Application")

configure_file(${CMAKE_CURRENT_LIST_DIR}/application_address.h.in
               ${CMAKE_BINARY_DIR}/generated/application_address.h @ONLY)
add_library(velmoran_config INTERFACE)
target_include_directories(velmoran_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
