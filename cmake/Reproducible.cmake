# The same source gives the same bytes wherever and whenever it is built:
# no build directory or source directory in what the compiler writes (debug
# information, and so the build id, which survives stripping), no times in
# the compiled resources (resources/CMakeLists.txt), and the package's times
# taken from SOURCE_DATE_EPOCH, which the Makefile sets from the last commit
# when it is unset (CPack reads it).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(STATUS "SOURCE_DATE_EPOCH is not set: the package's times are the build's "
                 "(make sets it from the last commit)")
endif()
