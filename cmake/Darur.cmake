# Helpers shared by every module of the build.

# The mark that the loader looks for before it opens a library of the module folder.
set(DARUR_MODULE_ENTRY_SOURCE "${CMAKE_CURRENT_LIST_DIR}/../platform/core/entry/module_entry.cpp")

# darur_module(<Name> [SOURCES ...] [GLOB_DIRS ...] [LIBS ...] [PRIVATE_LIBS ...])
# Builds lib<Name>.so into bin/ with RPATH $ORIGIN, marked as a module (the entry symbol the
# loader requires). After each link the write bits of group and others are taken from the
# file and its folder, whatever the umask: the loader refuses a library that others than
# its owner may write, or that lies in such a folder. GLOB_DIRS adds every *.cpp under the
# given folders (relative to the current source dir), skipping their tests/ sub-folders.
# The library binds its own functions locally (darur_bind_locally) and joins the global
# property DARUR_MODULES, the list of the module folder's libraries.
function(darur_module name)
  cmake_parse_arguments(M "" "" "SOURCES;GLOB_DIRS;LIBS;PRIVATE_LIBS;INCLUDE_DIRS" ${ARGN})
  set(srcs ${M_SOURCES})
  foreach(d ${M_GLOB_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp")
    list(FILTER found EXCLUDE REGEX "/tests/|/fuzz/")
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} SHARED ${srcs} "${DARUR_MODULE_ENTRY_SOURCE}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND chmod go-w "$<TARGET_FILE:${name}>" "$<TARGET_FILE_DIR:${name}>"
    VERBATIM)
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${name}
    CXX_VISIBILITY_PRESET default
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  endif()
  if(M_INCLUDE_DIRS)
    target_include_directories(${name} PRIVATE ${M_INCLUDE_DIRS})
  endif()
  target_link_libraries(${name} PUBLIC ${M_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  darur_bind_locally(${name})
  set_property(GLOBAL APPEND PROPERTY DARUR_MODULES ${name})
endfunction()

# A library's references to its own functions (calls, addresses of functions and of template
# instances in dispatch tables) are bound when it is linked, not looked up by name in every
# loaded object each time a program starts: the loader's symbol look-ups were most of the
# cost of opening the modules. Data symbols stay shared, so one object (a function's static,
# a class's static member) is still one object in the process.
function(darur_bind_locally name)
  target_link_options(${name} PRIVATE "LINKER:-Bsymbolic-functions")
endfunction()

# The precompiled header that every test binary reuses: the test framework and the standard
# headers most tests include, built once with the flags of a test binary.
function(darur_test_pch)
  if(TARGET darur_test_pch)
    return()
  endif()
  add_executable(darur_test_pch EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp")
  target_link_libraries(darur_test_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads
                        OpenMP::OpenMP_CXX)
  # Position-independent as a library, since the Qt test binaries must be: one header for all.
  set_target_properties(darur_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(darur_test_pch PRIVATE $<$<CONFIG:Debug>:-O0> -fPIC -Winvalid-pch)
  target_precompile_headers(darur_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <string> <vector>)
endfunction()

# darur_test(<Target> DIR <folder> [LIBS ...] [SOURCES ...])
# One GoogleTest binary from every *.cpp of DIR (plus SOURCES), written to tests/ with an
# RPATH into bin/. Each test runs with its own settings store and runtime folder and a
# headless windowing platform.
function(darur_test target)
  if(NOT DARUR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "DIR;TIMEOUT" "LIBS;SOURCES" ${ARGN})
  set(srcs ${T_SOURCES})
  if(T_DIR)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp")
    list(APPEND srcs ${found})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  # OpenMP for every test binary, so that all of them share one precompiled header.
  target_link_libraries(${target} PRIVATE ${T_LIBS} Platform GTest::gtest GTest::gmock
                        Threads::Threads OpenMP::OpenMP_CXX)
  # Test code itself is built without optimisation, which halves its compile time; the code under
  # test keeps the flags of its own library. The test framework's headers come precompiled.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0> -fPIC -Winvalid-pch)
  darur_test_pch()
  target_precompile_headers(${target} REUSE_FROM darur_test_pch)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
  target_compile_definitions(${target} PRIVATE
    DARUR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DARUR_BIN_DIR="${DARUR_BIN_DIR}"
    DARUR_TEST_BIN_DIR="${DARUR_TEST_DIR}"
    DARUR_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/../shared/samples")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${DARUR_TEST_DIR}"
    INSTALL_RPATH "$ORIGIN/../bin;$ORIGIN"
    BUILD_RPATH "$ORIGIN/../bin;$ORIGIN")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(home "${CMAKE_BINARY_DIR}/test-home/${target}")
  file(MAKE_DIRECTORY "${home}/config" "${home}/runtime")
  file(CHMOD "${home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/test_main.cpp")
  target_compile_definitions(${target} PRIVATE DARUR_TEST_HOME="${home}")
  # The binary lists its tests once linked, in the build beside the other steps, rather than
  # at the start of every ctest run, one binary after another.
  gtest_discover_tests(${target}
    DISCOVERY_MODE POST_BUILD
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# darur_fuzz_targets(LIBS ... [INCLUDE_DIRS ...])
# One libFuzzer executable per fuzz_*.cpp of the current folder, written to fuzz/ with an RPATH
# into bin/, and joined to the target fuzz_targets that the fuzzing script builds. Needs clang.
function(darur_fuzz_targets)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(STATUS "Fuzz targets need clang; skipped with ${CMAKE_CXX_COMPILER_ID}")
    return()
  endif()
  cmake_parse_arguments(F "" "" "LIBS;INCLUDE_DIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp")
  set(targets)
  foreach(src ${sources})
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
    if(F_INCLUDE_DIRS)
      target_include_directories(${name} PRIVATE ${F_INCLUDE_DIRS})
    endif()
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_target_properties(${name} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz"
      INSTALL_RPATH "$ORIGIN/../bin"
      BUILD_RPATH "$ORIGIN/../bin")
    list(APPEND targets ${name})
  endforeach()
  if(NOT targets)
    return()
  endif()
  if(TARGET fuzz_targets)
    add_dependencies(fuzz_targets ${targets})
  else()
    add_custom_target(fuzz_targets DEPENDS ${targets})
    add_dependencies(fuzz_targets instruction_sets_beside_tests)
  endif()
endfunction()

# The sanitizers' settings (sanitizer_defaults.cpp, built once) go into every executable of the
# sanitizer builds: the programs, the test binaries and the fuzz targets, wherever they are
# defined. Called once the whole tree is read.
function(darur_add_sanitizer_defaults dir)
  if(NOT TARGET darur_sanitizer_defaults)
    add_library(darur_sanitizer_defaults OBJECT "${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp")
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE $<TARGET_OBJECTS:darur_sanitizer_defaults>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    darur_add_sanitizer_defaults("${sub}")
  endforeach()
endfunction()
