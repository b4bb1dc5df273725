# TAVOLIN_FUZZ: every library is built with libFuzzer's coverage, AddressSanitizer and UBSan, so the
# libFuzzer programs in fuzz/ see the whole parser. Clang only; "function" checks are left out
# because clang 14 reports false errors for them with coroutines.
option(TAVOLIN_FUZZ "Build the libFuzzer programs in fuzz/ (clang; instruments every library)" OFF)
if(TAVOLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVOLIN_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
