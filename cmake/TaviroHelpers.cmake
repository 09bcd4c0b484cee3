# Warnings are set here and nowhere else.
function(taviro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(TAVIRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TAVIRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Pointers to locals that ended are caught too; the font library's own leaks are not ours.
  set(TAVIRO_TEST_ENV_SANITIZE
      "ASAN_OPTIONS=detect_stack_use_after_return=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
else()
  set(TAVIRO_TEST_ENV_SANITIZE)
endif()

# taviro_library(NAME [SHARED|STATIC] SOURCES ... LIBS ...)
function(taviro_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  # Includes are written from the repository root: #include "platform/clock.h".
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  taviro_warnings(${name})
endfunction()

# Model targets must never reach QtWidgets: this is checked when the build is configured.
function(taviro_forbid_widgets target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "Widgets|PrintSupport")
      message(FATAL_ERROR "${target} is a model target and must not link ${lib}")
    endif()
  endforeach()
endfunction()

# taviro_gtest(NAME SOURCES ... LIBS ...): one GoogleTest binary, registered with CTest.
function(taviro_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TAVIRO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    TAVIRO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  taviro_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # The discovery script flattens a list handed to it as PROPERTIES, so only the first
  # variable would reach the tests; the environment is set on the discovered tests instead,
  # by a file CTest reads after the discovered list.
  set(environment "QT_QPA_PLATFORM=offscreen;TAVIRO_SILENT=1;${TAVIRO_TEST_ENV_SANITIZE}")
  set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(CONFIGURE OUTPUT "${environment_file}" @ONLY CONTENT
"if(DEFINED @name@_TESTS)
  set_tests_properties(\${@name@_TESTS} PROPERTIES ENVIRONMENT [==[@environment@]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
endfunction()

# taviro_qtest(NAME SOURCES ... LIBS ...): one Qt Test binary for windows and dialogs.
function(taviro_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TAVIRO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    TAVIRO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  taviro_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVIRO_SILENT=1;${TAVIRO_TEST_ENV_SANITIZE}"
                                          TIMEOUT 300)
endfunction()
