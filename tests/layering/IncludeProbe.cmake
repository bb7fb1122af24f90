# Compiles PROBE.cpp (one #include) with the include path that MODULE's own sources get, read from
# PROBE.cmake, and checks the verdict: "refuses" passes only when the compiler stops at that include
# for want of the file or at a wall; "takes" passes only when it compiles.
include(${PROBE}.cmake)
# The compiler searches its own folders anyway; naming them again would only change their order.
list(REMOVE_ITEM INCLUDES ${IMPLICIT})
set(flags -std=c++20 -fsyntax-only)
foreach(folder IN LISTS INCLUDES)
  list(APPEND flags -I${folder})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${PROBE}.cpp RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
string(REGEX MATCH "[^\n]*(error)[^\n]*" first_error "${output}")
if(VERDICT STREQUAL "takes")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${MODULE} cannot include ${INCLUDE}, and should:\n${output}")
  endif()
  message(STATUS "${MODULE} includes ${INCLUDE}")
elseif(status EQUAL 0)
  message(FATAL_ERROR "${MODULE} can include ${INCLUDE}; it must not")
elseif(NOT first_error MATCHES "No such file|file not found|includes no third-party header")
  message(FATAL_ERROR "the compile of ${INCLUDE} failed for another reason:\n${output}")
else()
  message(STATUS "${MODULE} cannot include ${INCLUDE}: ${first_error}")
endif()
