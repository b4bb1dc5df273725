# Helpers that declare the project's libraries, test programs and benchmarks in one line each.

# tavolin_library(NAME DIR [DEPS ...]): a static library of every .cpp under src/DIR.
function(tavolin_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
  if(NOT sources)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tavolin_test(NAME LABEL label DIR dir [EXCLUDE subdir ...] [DEPS ...] [RESOURCE_LOCK lock]): one
# GoogleTest program of every .cpp under tests/DIR, less those under the excluded sub-folders. Tests that
# share a RESOURCE_LOCK never run at the same time.
function(tavolin_test name)
  cmake_parse_arguments(ARG "" "LABEL;DIR;RESOURCE_LOCK" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/${excluded}/")
  endforeach()
  if(NOT sources)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      message(STATUS "${name}: ${dep} not built yet, skipped")
      return()
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} ${lock}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
endfunction()

# tavolin_bench(NAME SOURCE [DEPS ...]): one Google Benchmark program.
function(tavolin_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
