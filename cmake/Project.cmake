# Shared compile settings and the helpers every folder uses to declare its targets.

add_library(pxq_options INTERFACE)
target_compile_options(pxq_options INTERFACE -Wall -Wextra -Wpedantic -Werror
                                             -Wno-error=deprecated-declarations)
target_include_directories(pxq_options INTERFACE ${PROJECT_SOURCE_DIR})
# GCC 12 does not know destroying operator delete (used by the UI model's TObject) and reports
# every such delete as mismatched when it inlines a destructor at -O2.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(pxq_options INTERFACE -Wno-mismatched-new-delete)
endif()
if(PXQ_SANITIZE)
  target_compile_options(pxq_options INTERFACE -fsanitize=address,undefined
                                               -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(pxq_options INTERFACE -fsanitize=address,undefined)
  # Clang links its sanitizer runtime into programs only; with the shared runtime every library
  # names it as well, so libraries still link with --no-undefined and load into any program.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE PXQ_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(PXQ_ASAN_RUNTIME_DIR ${PXQ_ASAN_RUNTIME} DIRECTORY)
    target_link_options(pxq_options INTERFACE -shared-libsan -Wl,-rpath,${PXQ_ASAN_RUNTIME_DIR})
  endif()
endif()
if(PXQ_FUZZ)
  target_compile_options(pxq_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(pxq_options INTERFACE -fsanitize=address,undefined)
endif()

# The release tree's debug information is line tables and function names only (-g1): enough for
# stack traces and profiles, and much less to write and link than full debug information.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")

# Each target's sources are compiled in batches of up to 16 files, each batch one translation
# unit: the shared headers (the UI model, the standard library, Qt, GoogleTest) are parsed and
# their templates instantiated once a batch instead of once a file, which takes about 40 per cent
# off a cold build of a tree. Files of one target therefore share their file-local names: two
# helpers of the same name in two files' anonymous namespaces do not compile, and a helper
# needed by both belongs in a header of the folder or of lib/util.
set(CMAKE_UNITY_BUILD ${PXQ_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

# The compiler cache also serves compilations that use a precompiled header.
if(CCACHE_PROGRAM)
  set(PXQ_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                   ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${PXQ_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PXQ_LAUNCHER})
endif()

# Folder with the project's data files (glyphs, language files, fixtures).
set(PXQ_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# The project's libraries are shared objects kept together in lib/ of the build tree and loaded
# once per process: a host and the report plug-ins it loads share one UI model (one application
# object, one registry of forms and classes) and one copy of every other process-wide state, so
# the host's Qt view shows the plug-ins' forms and no plug-in needs Qt. Programs and plug-ins find
# them through $ORIGIN-relative run paths: the path to lib/ of the build tree, and ../lib, where an
# installation keeps them beside C_PKG/, S_PKG/ and bin/. A module copied anywhere else (a test's
# folder) falls back on lib/ of the build tree it comes from.
set(PXQ_RUNTIME_DIR ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "\$ORIGIN/../lib" ${PXQ_RUNTIME_DIR})

# pxq_library(name SOURCES ... [LIBS ...] [SHARED]): a library of the project, shared and in
# lib/; with SHARED a module loaded by its file name instead (a plug-in, a class library), built
# in its folder. A library names every library it uses: undefined symbols fail its link.
function(pxq_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PUBLIC pxq_options ${A_LIBS})
  if(A_SHARED)
    return()
  endif()
  # No <name>_EXPORTS definition: no code uses it, and without it the objects keep their entries
  # in the compiler cache.
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PXQ_RUNTIME_DIR}
                                           DEFINE_SYMBOL "")
  if(NOT PXQ_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # Once loaded, a library stays for the rest of the process: other libraries keep what it
  # registered with them (classes, factories, handlers).
  target_link_options(${name} PRIVATE -Wl,-z,nodelete)
endfunction()

# Precompiled header of the test programs: GoogleTest (with the standard headers it brings),
# built once and shared by every test program (same flags and definitions).
add_library(pxq_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
target_link_libraries(pxq_test_pch PRIVATE pxq_options GTest::gtest)
target_compile_definitions(pxq_test_pch PRIVATE PXQ_DATA_DIR="${PXQ_DATA_DIR}")
# Compiled as the executables that use it are (position-independent executable code).
set_target_properties(pxq_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_compile_options(pxq_test_pch PRIVATE -fPIE)
# GCC treats the standard library's code reached through a precompiled header as user code and
# then reports its own false bounds warnings about inlined std::string copies; the sanitizer
# build checks the bounds of the test programs for real.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PXQ_PCH_WARNINGS -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow
                       -Wno-stringop-overread)
  target_compile_options(pxq_test_pch PRIVATE ${PXQ_PCH_WARNINGS})
endif()
# Clang stamps a precompiled header with its build time unless told not to, which the compiler
# cache cannot reproduce.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(pxq_test_pch PRIVATE -Xclang -fno-pch-timestamp)
endif()
target_precompile_headers(pxq_test_pch PRIVATE <gtest/gtest.h>)

# The replay driver of the fuzz targets, compiled once.
if(NOT PXQ_FUZZ)
  add_library(pxq_fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(pxq_fuzz_replay PRIVATE pxq_options)
endif()

# pxq_test(name SOURCES ... [LIBS ...] [MOCK]): a GoogleTest program registered with CTest. Its
# tests are listed when CTest runs (not at build time); MOCK links GoogleMock.
function(pxq_test name)
  cmake_parse_arguments(A "MOCK" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE pxq_options ${A_LIBS} GTest::gtest GTest::gtest_main)
  if(A_MOCK)
    target_link_libraries(${name} PRIVATE GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE PXQ_DATA_DIR="${PXQ_DATA_DIR}")
  target_precompile_headers(${name} REUSE_FROM pxq_test_pch)
  target_compile_options(${name} PRIVATE ${PXQ_PCH_WARNINGS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# pxq_fuzzer(name SOURCES ... [LIBS ...]): a libFuzzer target (LLVMFuzzerTestOneInput).
# With PXQ_FUZZ it links libFuzzer; otherwise it links the replay driver and CTest runs it over
# the seed corpus fuzz/corpus/<name>, so every configuration replays the stored cases.
function(pxq_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE pxq_options ${A_LIBS})
  if(PXQ_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE pxq_fuzz_replay)
    add_test(NAME ${name}.replay COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()
