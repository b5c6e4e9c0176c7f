# A Release configure stops, naming both host options, unless both are https origins of host
# names; with such origins it passes. One scratch build folder, configured again for each case.
# cmake -DSETTINGS=<the release_hosts_settings.cmake the test build wrote> -P release_hosts.cmake
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS}) # SOURCE_DIR, SCRATCH_DIR, CONFIGURE_ARGS
file(REMOVE_RECURSE ${SCRATCH_DIR})

function(configure expectation)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH_DIR} ${CONFIGURE_ARGS}
      -DCMAKE_BUILD_TYPE=Release ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expectation STREQUAL "passes" AND NOT result EQUAL 0)
    message(FATAL_ERROR "A Release configure with ${ARGN} failed:\n${err}")
  endif()
  if(expectation STREQUAL "stops")
    if(result EQUAL 0)
      message(FATAL_ERROR "A Release configure with '${ARGN}' passed; it must stop.")
    endif()
    if(NOT err MATCHES "-DSORVEL_AI_HOST=https://" OR NOT err MATCHES "-DSORVEL_BUSINESS_HOST=https://")
      message(FATAL_ERROR "A Release configure with '${ARGN}' stopped without naming both host options:\n${err}")
    endif()
  endif()
endfunction()

configure(stops)
configure(stops -DCMAKE_BUILD_TYPE=release)
configure(stops -DCMAKE_BUILD_TYPE=MinSizeRel)
configure(stops -DSORVEL_AI_HOST=https://ai.example.com -DSORVEL_BUSINESS_HOST=http://biz.example.com)
configure(stops -DSORVEL_AI_HOST=https://127.0.0.1 -DSORVEL_BUSINESS_HOST=https://localhost:8088)
configure(stops -DSORVEL_AI_HOST=https://ai.example.com/ -DSORVEL_BUSINESS_HOST=https://biz.example.com)
configure(passes -DSORVEL_AI_HOST=https://ai.example.com -DSORVEL_BUSINESS_HOST=https://biz.example.com:8443)
file(REMOVE_RECURSE ${SCRATCH_DIR})
