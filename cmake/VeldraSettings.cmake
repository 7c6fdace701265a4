# Compile settings shared by every target of the project.
add_library(veldra_settings INTERFACE)
target_compile_features(veldra_settings INTERFACE cxx_std_20)
target_compile_definitions(veldra_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Declarations name only the members they set (C++20 designated initializers);
  # GCC 12 would warn about every member left to its default.
  target_compile_options(veldra_settings INTERFACE -Wall -Wextra -pedantic -Wnon-virtual-dtor
                         -Wno-missing-field-initializers)
elseif(MSVC)
  target_compile_options(veldra_settings INTERFACE /W4 /utf-8)
endif()
target_include_directories(veldra_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)

# veldra_add_test(NAME name SOURCES ... LIBS ... [GUI])
# A GUI test program creates its own QApplication and runs offscreen.
function(veldra_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE veldra_settings ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE veldra_test_gui_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 900)
endfunction()

# Checking builds. Both apply to every target of the project, so that the
# libraries are checked where the tests and fuzz targets call them.
option(VELDRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELDRA_FUZZ "Build the fuzz targets for libFuzzer (clang only)" OFF)
if(VELDRA_SANITIZE OR VELDRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "The sanitizers need GCC or Clang")
  endif()
  # Undefined behaviour stops the program, so that a test meeting it fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELDRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELDRA_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the fuzzer everywhere; only the fuzz programs link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
