# The widget guard of cmake/TaviroHelpers.cmake against small projects: a model
# target that reaches Qt Widgets through a shared library's private link, or through
# a static library, fails the configuration and names the chain; one that links
# only what it may passes. Run with cmake -DHELPERS=<TaviroHelpers.cmake> -DWORK=<dir> -P.
if(NOT HELPERS OR NOT WORK)
  message(FATAL_ERROR "HELPERS and WORK must be given")
endif()

set(failures 0)

# expect(NAME SHOULD_FAIL EXPECTED_TEXT LINES...): a project whose CMakeLists.txt is
# the shared head followed by LINES.
function(expect name should_fail expected)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/src)
  file(WRITE ${dir}/src/unit.c "int unit(void) { return 0; }\n")
  string(JOIN "\n" body ${ARGN})
  file(WRITE ${dir}/src/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(guard LANGUAGES C)
include(${HELPERS})
add_library(Qt6::Widgets INTERFACE IMPORTED)
add_library(Qt6::Gui INTERFACE IMPORTED)
${body}
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/src -B ${dir}/build
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(failed OFF)
  if(NOT result EQUAL 0)
    set(failed ON)
  endif()
  if(NOT failed STREQUAL should_fail)
    message(SEND_ERROR "${name}: configuration failed=${failed}, expected ${should_fail}\n${err}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  elseif(expected AND NOT err MATCHES "${expected}")
    message(SEND_ERROR "${name}: the message does not name '${expected}':\n${err}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

expect(through_a_shared_library ON "model -> dialogs -> Qt6::Widgets"
  "add_library(dialogs SHARED unit.c)"
  "target_link_libraries(dialogs PRIVATE Qt6::Widgets)"
  "add_library(model STATIC unit.c)"
  "taviro_forbid_widgets(model)"
  # linked after the check was asked for: the check waits for the whole project
  "target_link_libraries(model PUBLIC dialogs)")
expect(through_a_static_library ON "model -> helpers -> Qt6::Widgets"
  "add_library(helpers STATIC unit.c)"
  "target_link_libraries(helpers PRIVATE Qt6::Widgets)"
  "add_library(model SHARED unit.c)"
  "target_link_libraries(model PRIVATE helpers)"
  "taviro_forbid_widgets(model)")
expect(directly ON "model -> Qt6::Widgets"
  "add_library(model STATIC unit.c)"
  "target_link_libraries(model PUBLIC Qt6::Gui Qt6::Widgets)"
  "taviro_forbid_widgets(model)")
expect(only_what_it_may OFF ""
  "add_library(dialogs SHARED unit.c)"
  "target_link_libraries(dialogs PRIVATE Qt6::Widgets)"
  "add_library(routines SHARED unit.c)"
  "target_link_libraries(routines PUBLIC Qt6::Gui)"
  "add_library(model STATIC unit.c)"
  "target_link_libraries(model PUBLIC routines)"
  "taviro_forbid_widgets(model)"
  "add_executable(program unit.c)"
  "target_link_libraries(program PRIVATE model dialogs)")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the widget guard failed")
endif()
