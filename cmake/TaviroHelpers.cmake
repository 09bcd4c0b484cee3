# Warnings are set here and nowhere else.
function(taviro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(TAVIRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TAVIRO_FUZZ)
  # Every library is instrumented for the fuzzers' coverage and checked by both sanitizers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(TAVIRO_TEST_ENV_SANITIZE)
elseif(TAVIRO_SANITIZE)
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

# Model targets must never reach QtWidgets, not even through a library they link: a
# shared library's private Widgets link still loads Widgets into every program and
# test that uses the library. The check runs when the whole project has been read
# (the libraries a target links may be defined after it), follows every link, public
# and private, and names the chain that leads to Widgets.
function(taviro_forbid_widgets target)
  set_property(GLOBAL APPEND PROPERTY TAVIRO_WIDGET_FREE_TARGETS ${target})
  get_property(deferred GLOBAL PROPERTY TAVIRO_WIDGET_CHECK_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY TAVIRO_WIDGET_CHECK_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _taviro_check_widget_free_targets)
  endif()
endfunction()

# The libraries an item of a link list names: generator expressions that only
# qualify a library ($<LINK_ONLY:x>) are looked through, other ones are dropped.
function(_taviro_linked_names item out)
  set(names)
  if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
    set(names ${CMAKE_MATCH_1})
  elseif(NOT item MATCHES "\\$<" AND NOT item MATCHES "^-")
    set(names ${item})
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Sets `out` to the chain "a -> b -> Qt6::Widgets" from target to a widget library,
# empty when there is none.
function(_taviro_widget_chain target out)
  set(queue ${target})
  set(seen ${target})
  set(chain_${target} ${target})
  while(queue)
    list(POP_FRONT queue current)
    set(links)
    get_target_property(imported ${current} IMPORTED)
    if(NOT imported)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(item IN LISTS links)
      _taviro_linked_names("${item}" names)
      foreach(name IN LISTS names)
        if(NOT TARGET ${name})
          continue()
        endif()
        get_target_property(aliased ${name} ALIASED_TARGET)
        if(aliased)
          set(name ${aliased})
        endif()
        if(name IN_LIST seen)
          continue()
        endif()
        if(name MATCHES "^Qt6?::(Widgets|PrintSupport|OpenGLWidgets|SvgWidgets)$")
          set(${out} "${chain_${current}} -> ${name}" PARENT_SCOPE)
          return()
        endif()
        list(APPEND seen ${name})
        list(APPEND queue ${name})
        set(chain_${name} "${chain_${current}} -> ${name}")
      endforeach()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(_taviro_check_widget_free_targets)
  get_property(targets GLOBAL PROPERTY TAVIRO_WIDGET_FREE_TARGETS)
  set(failures)
  foreach(target IN LISTS targets)
    _taviro_widget_chain(${target} chain)
    if(chain)
      list(APPEND failures "  ${chain}")
    endif()
  endforeach()
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Model targets must not reach Qt Widgets, directly or through a library:\n${text}")
  endif()
  # What the linker finally made is checked too: ldd of every model library and model
  # test shows no Widgets.
  set(checker ${PROJECT_SOURCE_DIR}/tests/cmake/no_widgets_loaded.sh)
  if(TAVIRO_BUILD_TESTS AND EXISTS ${checker})
    set(binaries)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
        string(APPEND binaries "$<TARGET_FILE:${target}>\n")
      endif()
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/widget_free_binaries.txt CONTENT "${binaries}")
    add_test(NAME model_binaries_load_no_widgets
             COMMAND bash ${checker} ${CMAKE_BINARY_DIR}/widget_free_binaries.txt)
  endif()
endfunction()

# taviro_gtest(NAME [WIDGETS] SOURCES ... LIBS ...): one GoogleTest binary, registered
# with CTest. A GoogleTest binary tests model code and so loads no Qt Widgets, unless
# it says WIDGETS (a headless test of a window target).
function(taviro_gtest name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NOT ARG_WIDGETS)
    taviro_forbid_widgets(${name})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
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

# taviro_qtest(NAME [SPLIT] SOURCES ... LIBS ...): one Qt Test binary for windows and
# dialogs. With SPLIT every test function is a CTest entry of its own (NAME.function),
# found in the binary once it is linked, so that long end-to-end cases run in parallel.
function(taviro_qtest name)
  cmake_parse_arguments(ARG "SPLIT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TAVIRO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    TAVIRO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  taviro_warnings(${name})
  set(environment "QT_QPA_PLATFORM=offscreen;TAVIRO_SILENT=1;${TAVIRO_TEST_ENV_SANITIZE}")
  if(NOT ARG_SPLIT)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    return()
  endif()
  set(cases "${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:${name}> -DNAME=${name} -DOUT=${cases}
            "-DENVIRONMENT=${environment}" -DTIMEOUT=300 -P ${PROJECT_SOURCE_DIR}/cmake/QtTestCases.cmake
    VERBATIM)
  # A binary not built yet shows as one failing entry instead of silently as none.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${include_file}" "if(EXISTS [==[${cases}]==])
  include([==[${cases}]==])
else()
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
