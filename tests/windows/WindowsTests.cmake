# The Windows build's tests run under wine64 on this machine. Included
# before any test program is made: CMake's emulator for the cross build is
# run_in_wine.sh, so a test added as `add_test(COMMAND some_test)` runs as a
# Windows program in the tests' own Wine prefix (in the build folder), with
# an X server and a sound server of its own.
set(VELMORAN_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run_in_wine.sh ${VELMORAN_WINE_ROOT})
set(_velmoran_windows_tests_dir ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(_velmoran_windows_repository ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

# Static Qt links only the platform plugin it defaults to; tests that run
# offscreen, as on Linux, need that one too.
function(velmoran_windows_test_plugins target)
  qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
endfunction()

# Called in the folder of the tests once every test is added there: every
# test labelled `windows`, and those run under Wine made to wait for the
# prefix (a fixture) and run one at a time (they share it and its
# wineserver).
function(velmoran_windows_tests)
  add_test(NAME windows_wine_prefix
    COMMAND ${_velmoran_windows_tests_dir}/make_wine_prefix.sh ${VELMORAN_WINE_ROOT})
  set_tests_properties(windows_wine_prefix PROPERTIES
    FIXTURES_SETUP wine_prefix TIMEOUT 300 RESOURCE_LOCK wine_prefix)
  get_property(tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(NOT labels)
      set(labels)
    endif()
    list(APPEND labels windows)
    set_tests_properties(${test} PROPERTIES LABELS "${labels}")
    # The prefix itself and the checks of the files need no Wine.
    if(NOT test MATCHES "^windows_(wine_prefix|pe_|reproducible_)")
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_prefix
                                              RESOURCE_LOCK wine_prefix)
    endif()
  endforeach()
endfunction()

# The checks of one Windows program (TARGET): as a PE file (only Windows'
# own DLLs, ASLR with high entropy, DEP, no writable code, no time stamp,
# none of this machine's folders: the source and build folders, the
# libraries' cache and its folders, the home folder), and built again
# elsewhere, the same bytes.
function(velmoran_windows_program_checks target)
  set(folders ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  foreach(prefix IN LISTS VELMORAN_WINDOWS_DEPS)
    get_filename_component(cache ${prefix} DIRECTORY)
    list(APPEND folders ${prefix} ${cache})
  endforeach()
  if(DEFINED ENV{HOME})
    list(APPEND folders $ENV{HOME})
  endif()
  list(REMOVE_DUPLICATES folders)
  set(absent)
  foreach(folder IN LISTS folders)
    list(APPEND absent --absent ${folder})
  endforeach()
  add_test(NAME windows_pe_${target}
    COMMAND /usr/bin/python3 ${_velmoran_windows_tests_dir}/check_pe.py ${absent}
            $<TARGET_FILE:${target}>)
  set_tests_properties(windows_pe_${target} PROPERTIES LABELS "windows" TIMEOUT 60)
  add_test(NAME windows_reproducible_${target}
    COMMAND ${_velmoran_windows_tests_dir}/check_reproducible.sh ${CMAKE_BINARY_DIR}
            ${_velmoran_windows_repository} ${CMAKE_SOURCE_DIR} ${target} $<TARGET_FILE:${target}>)
  set_tests_properties(windows_reproducible_${target} PROPERTIES LABELS "windows" TIMEOUT 1200)
endfunction()
