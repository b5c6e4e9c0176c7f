# A Release configure stops, naming both host options, unless both are https origins of host
# names (no loopback name, no address in any form); with such origins it passes. One scratch
# build folder, configured again for each case.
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
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Each host passed is named as unfit: the configure stops for each side's reason.
function(refused ai business)
  configure(stops -DSORVEL_AI_HOST=${ai} -DSORVEL_BUSINESS_HOST=${business})
  foreach(named "SORVEL_AI_HOST=\"${ai}\"" "SORVEL_BUSINESS_HOST=\"${business}\"")
    string(FIND "${err}" "${named}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "A Release configure with ${ai} and ${business} did not name ${named} as unfit:\n${err}")
    endif()
  endforeach()
endfunction()

configure(stops)
configure(stops -DCMAKE_BUILD_TYPE=release)
configure(stops -DCMAKE_BUILD_TYPE=MinSizeRel)
configure(stops -DSORVEL_AI_HOST=https://ai.example.com -DSORVEL_BUSINESS_HOST=http://biz.example.com)
configure(stops -DSORVEL_AI_HOST=https://ai.example.com/ -DSORVEL_BUSINESS_HOST=https://biz.example.com)
# Loopback by name, and addresses in every form a resolver reads.
refused(https://127.0.0.1 https://localhost:8088)
refused(https://ai.localhost https://LocalHost)
refused(https://0x7f000001 https://2130706433:8443)
refused(https://0177.0.0.1 https://[::1])
refused(https://[::ffff:127.0.0.1]:8443 https://biz.example.0x1)
configure(passes -DSORVEL_AI_HOST=https://ai.example.com -DSORVEL_BUSINESS_HOST=https://biz.example.com:8443)
# Names that only look like loopback or numbers are host names.
configure(passes -DSORVEL_AI_HOST=https://localhost.example.com -DSORVEL_BUSINESS_HOST=https://0x7f.example.com)
file(REMOVE_RECURSE ${SCRATCH_DIR})
