# Small helpers shared by every module's CMakeLists.txt.

# orvik_module(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included from the repository root ("platform/url/url.h").
function(orvik_module name)
  cmake_parse_arguments(M "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
endfunction()

# orvik_unit_test(NAME SOURCES ... LIBS ...): a GoogleTest program, its tests discovered into CTest
# with the label "unit". A test that calls GTEST_SKIP is reported as skipped.
function(orvik_unit_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE ORVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS unit TIMEOUT ${T_TIMEOUT} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# orvik_e2e_test(NAME SOURCES ... LIBS ...): like a unit test, labelled "e2e"; these run only
# inside the end-to-end harness (tests/support/harness.sh), which provides the display, the
# Secret Service, the stub service and the private mount namespace. The harness has one stub,
# which every test resets and scripts, so the tests hold a common lock and run one at a time even
# under "ctest -j".
function(orvik_e2e_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvik_e2e_support GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE ORVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS e2e TIMEOUT ${T_TIMEOUT} RESOURCE_LOCK orvik_stub_service
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
