# One target per source folder: every .cpp file of the folder belongs to it.

function(qv_setup_toolchain)
  add_compile_options(-Wall -Wextra)
  if(QV_WERROR)
    add_compile_options(-Werror)
  endif()
  if(QV_SANITIZE)
    add_compile_options(-fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer)
    # GCC's flow analysis under the sanitizers reports uninitialised reads inside
    # the standard library (std::regex, std::function) that are not there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-Wno-maybe-uninitialized)
    endif()
    add_link_options(-fsanitize=${QV_SANITIZE})
    if(QV_SANITIZE MATCHES "undefined")
      add_compile_options(-fno-sanitize-recover=all)
    endif()
  endif()
endfunction()

# Makes <target> from the .cpp files of the calling folder with <kind> (LIBRARY,
# EXECUTABLE, TESTS, BENCHMARK or FUZZER) and links <dependencies>; a folder without
# sources yet is left out.
function(qv_folder_target kind target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "${target}: no sources yet, left out")
    return()
  endif()
  if(kind STREQUAL "LIBRARY")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
  if(kind STREQUAL "TESTS")
    target_link_libraries(${target} PRIVATE testsupport GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QV_BUILD_DIR=${PROJECT_BINARY_DIR}")
  elseif(kind STREQUAL "BENCHMARK")
    target_link_libraries(${target} PRIVATE benchmark::benchmark_main)
  elseif(kind STREQUAL "FUZZER")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# qv_library(<target> DEPENDS <targets...>): a static library of the folder
function(qv_library target)
  qv_folder_target(LIBRARY ${target} ${ARGN})
endfunction()

# qv_executable(<target> DEPENDS <targets...>): a program of the folder
function(qv_executable target)
  qv_folder_target(EXECUTABLE ${target} ${ARGN})
endfunction()

# qv_tests(<target> DEPENDS <targets...>): one GoogleTest program for the folder
function(qv_tests target)
  qv_folder_target(TESTS ${target} ${ARGN})
endfunction()

# qv_benchmark(<target> DEPENDS <targets...>): one Google Benchmark program for the folder
function(qv_benchmark target)
  qv_folder_target(BENCHMARK ${target} ${ARGN})
endfunction()

# qv_fuzzer(<target> DEPENDS <targets...>): a libFuzzer program for the folder (clang)
function(qv_fuzzer target)
  qv_folder_target(FUZZER ${target} ${ARGN})
endfunction()

# Adds every folder below the given top folders that holds a CMakeLists.txt.
function(qv_add_all_folders)
  foreach(top ${ARGN})
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${top}/CMakeLists.txt)
    foreach(list ${lists})
      get_filename_component(folder ${list} DIRECTORY)
      file(RELATIVE_PATH binary ${PROJECT_SOURCE_DIR} ${folder})
      add_subdirectory(${folder} ${PROJECT_BINARY_DIR}/${binary})
    endforeach()
  endforeach()
endfunction()
