# Run after a Qt Test binary is linked: asks it for its test functions and their data
# rows and writes a CTest file with one entry per function and row, so that CTest
# runs them in parallel.
# -DBIN=<binary> -DNAME=<prefix> -DOUT=<file> -DENVIRONMENT=<list> -DTIMEOUT=<s>
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${BIN} -datatags
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${BIN} -datatags failed (${result})")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(content "")
set(count 0)
foreach(line IN LISTS lines)
  # "TestClass function" or "TestClass function data row"
  if(line MATCHES "^[A-Za-z_][A-Za-z0-9_:]* ([A-Za-z_][A-Za-z0-9_]*)( (.+))?$")
    set(function ${CMAKE_MATCH_1})
    set(selector ${function})
    if(CMAKE_MATCH_3)
      set(selector "${function}:${CMAKE_MATCH_3}")
    endif()
    string(APPEND content "add_test([==[${NAME}.${selector}]==] [==[${BIN}]==] [==[${selector}]==])\n")
    string(APPEND content "set_tests_properties([==[${NAME}.${selector}]==] PROPERTIES "
                          "ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${TIMEOUT})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${BIN} lists no test function")
endif()
file(WRITE ${OUT} "${content}")
