# sorvel-devserver --help prints its usage (both ports, where the sign-in codes appear) and exits
# without listening; an unknown option or an argument is an error that shows the usage.
# cmake -DDEVSERVER=<sorvel-devserver> -P usage.cmake
cmake_minimum_required(VERSION 3.25)

# run(<exit code> <stdout or stderr> <what it must say, ";"-separated> <arguments...>)
function(run code stream said)
  execute_process(COMMAND ${DEVSERVER} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(stream STREQUAL "stdout")
    set(text "${out}")
  else()
    set(text "${err}")
  endif()
  if(NOT result STREQUAL code)
    message(FATAL_ERROR "sorvel-devserver ${ARGN} ended with '${result}', not ${code}:\n${out}${err}")
  endif()
  foreach(part IN LISTS said)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "sorvel-devserver ${ARGN} did not say '${part}' on ${stream}:\n${out}${err}")
    endif()
  endforeach()
endfunction()

set(usage "Usage: " "--help" "127.0.0.1:8000" "127.0.0.1:8088" "SMS codes" "standard output")
run(0 stdout "${usage}" --help)
run(0 stdout "${usage}" -h)
run(1 stderr "Unknown option 'no-such-option'.;${usage}" --no-such-option)
run(1 stderr "Unexpected argument 'extra'.;${usage}" extra)
