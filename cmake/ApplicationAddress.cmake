# The group's application address is fixed when the program is built. It ends
# up in a mailto link and in the application file, so only a plain address is
# accepted: nothing in it can add URL parameters or break the file's layout.
set(VELMORAN_APPLICATION_ADDRESS "apply@velmoran-sylphade.example"
    CACHE STRING "E-mail address that applications are sent to")

set(_address_pattern "^[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
if(NOT VELMORAN_APPLICATION_ADDRESS MATCHES "${_address_pattern}")
  message(FATAL_ERROR
    "VELMORAN_APPLICATION_ADDRESS '${VELMORAN_APPLICATION_ADDRESS}' is not a plain "
    "e-mail address (letters, digits and . _ + - before the @, a dotted domain after it)")
endif()
string(LENGTH "${VELMORAN_APPLICATION_ADDRESS}" _address_length)
if(_address_length GREATER 41)
  message(WARNING "An application address longer than 41 characters widens the "
                  "closing box of the application file by one column")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/application_address.h.in
               ${CMAKE_BINARY_DIR}/generated/application_address.h @ONLY)
add_library(velmoran_config INTERFACE)
target_include_directories(velmoran_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
