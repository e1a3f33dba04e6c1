# Hardening as Debian builds its packages: the compiler and linker flags that
# `dpkg-buildflags` gives with every hardening feature on (FORTIFY, stack
# protector, RELRO with BIND_NOW; PIE is the compiler's default and asked for
# here as well), plus -fcf-protection, which this Debian's flags leave out.
# Applies to every target, so the build the
# tests run is the build that is packaged. Off with -DVELMORAN_HARDENING=OFF.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(VELMORAN_HARDENING "Build with the distribution's hardening flags" ON)
if(NOT VELMORAN_HARDENING)
  return()
endif()

# A Windows program is a PE image: its linker knows no RELRO or BIND_NOW.
# What Windows enforces instead, asked for explicitly though current binutils
# set it by default: ASLR with a 64-bit base (--dynamicbase,
# --high-entropy-va), DEP (--nxcompat), and no time stamp in the image, so
# that two builds of one commit give the same bytes. The stack protector and
# FORTIFY come from libssp, linked statically.
if(WIN32)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat
                   -Wl,--high-entropy-va -Wl,--no-insert-timestamp)
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

# One flag set of dpkg-buildflags as a list; empty where dpkg-dev is missing.
function(velmoran_dpkg_buildflags flag_set out_var)
  set(${out_var} "" PARENT_SCOPE)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    return()
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${flag_set}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(result EQUAL 0)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out_var} "${flags}" PARENT_SCOPE)
  endif()
endfunction()

velmoran_dpkg_buildflags(CPPFLAGS _hardening_cppflags)
velmoran_dpkg_buildflags(CXXFLAGS _hardening_cxxflags)
velmoran_dpkg_buildflags(LDFLAGS _hardening_ldflags)
if(NOT _hardening_cxxflags)
  # No dpkg-dev: the same features by hand.
  set(_hardening_cppflags -D_FORTIFY_SOURCE=2)
  set(_hardening_cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
  set(_hardening_ldflags -Wl,-z,relro -Wl,-z,now)
endif()

# The build type keeps choosing optimisation and debug information.
list(FILTER _hardening_cxxflags EXCLUDE REGEX "^-(O[0-9sgz]?|g[0-9]?)$")

# _FORTIFY_SOURCE works only with optimisation, and says so in every file
# of an unoptimised build.
foreach(flag IN LISTS _hardening_cppflags)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_compile_options(${_hardening_cxxflags})
add_link_options(${_hardening_ldflags})

# -fcf-protection marks every object we compile for IBT and shadow stacks.
# The linker marks the whole binary only when every object in it is marked,
# and Debian 12's C start files (Scrt1.o, crti.o, crtn.o) are not, so the
# binaries carry no such mark. That is the truth: their _init has no landing
# pad, and a system that enforced IBT on a binary marked by hand (the linker's
# -z ibt -z shstk) could kill it at start. hardening-check therefore reports
# "Control flow integrity: no, not found!" for them; the package test runs it
# with --nocfprotection and requires every other feature.
check_cxx_compiler_flag(-fcf-protection VELMORAN_HAS_CF_PROTECTION)
if(VELMORAN_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
