# Small helpers shared by every module's CMakeLists.txt.

# orvik_module(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included from the repository root ("platform/url/url.h").
function(orvik_module name)
  cmake_parse_arguments(M "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
endfunction()

# orvik_add_subdirectories(FOLDER [EXCEPT NAME ...]): adds each folder directly under FOLDER that
# has a CMakeLists.txt, in name order, but for the EXCEPT ones.
function(orvik_add_subdirectories folder)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*)
  foreach(dir IN LISTS dirs)
    get_filename_component(dir_name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt AND NOT dir_name IN_LIST A_EXCEPT)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# The GoogleTest program behind both kinds of test: SOURCES linked to LIBS, then SUPPORT, its tests
# discovered into CTest with LABEL, DEFAULT_TIMEOUT seconds unless the caller gave TIMEOUT, and
# the further test PROPERTIES. A test that calls GTEST_SKIP is reported as skipped.
function(orvik_gtest_program name label default_timeout)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;SUPPORT;PROPERTIES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${default_timeout})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${T_SUPPORT}
                                        GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE ORVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT ${T_TIMEOUT} ${T_PROPERTIES}
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# orvik_unit_test(NAME SOURCES ... LIBS ... [TIMEOUT S]): a GoogleTest program, its tests
# discovered into CTest with the label "unit" (60 s each unless TIMEOUT says otherwise).
function(orvik_unit_test name)
  orvik_gtest_program(${name} unit 60 ${ARGN})
endfunction()

# orvik_e2e_test(NAME SOURCES ... LIBS ... [TIMEOUT S]): like a unit test, labelled "e2e" (120 s
# each by default); these run only inside the end-to-end harness (tests/support/harness.sh),
# which provides the display, the Secret Service, the stub service and the private mount
# namespace. The harness has one stub, which every test resets and scripts, so the tests hold a
# common lock and run one at a time even under "ctest -j".
function(orvik_e2e_test name)
  orvik_gtest_program(${name} e2e 120 ${ARGN}
    SUPPORT orvik_e2e_support
    PROPERTIES RESOURCE_LOCK orvik_stub_service)
endfunction()
