# The service origins built into the program. Development builds (Debug, RelWithDebInfo) default
# to the local service; a build that ships (Release or MinSizeRel, and every install) must name the real
# service: an https origin of a host name for each side, never loopback.
set(SORVEL_AI_HOST "http://127.0.0.1:8000" CACHE STRING "AI-side origin (scheme://host[:port])")
set(SORVEL_BUSINESS_HOST "http://127.0.0.1:8088" CACHE STRING "Business-server origin")

set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
set(SORVEL_HOSTS_SHIP TRUE)
set(unfit)
foreach(host_option SORVEL_AI_HOST SORVEL_BUSINESS_HOST)
  set(origin "${${host_option}}")
  string(TOLOWER "${origin}" host)
  string(REGEX REPLACE "^https://([^:/]*).*" "\\1" host "${host}")
  # Loopback by name (localhost and its subdomains), or a number: resolvers take a host whose
  # last label is decimal, octal or hex (127.0.0.1, 2130706433, 0177.0.0.1, 0x7f000001) as an
  # address. Bracketed IPv6 addresses fail the host-name shape.
  if(NOT origin MATCHES "^https://${label}([.]${label})*(:[0-9]+)?$"
     OR host MATCHES "(^|[.])localhost$" OR host MATCHES "(^|[.])([0-9]+|0x[0-9a-f]*)$")
    set(SORVEL_HOSTS_SHIP FALSE)
    list(APPEND unfit "${host_option}=\"${origin}\"")
  endif()
endforeach()
list(JOIN unfit ", " unfit)
set(SORVEL_HOSTS_MESSAGE "A build that ships must talk to the real service: pass -DSORVEL_AI_HOST=https://<host> \
and -DSORVEL_BUSINESS_HOST=https://<host> (https origins of host names, now ${unfit}). Debug and RelWithDebInfo \
builds, for development, default to the local service and are not installed.")

get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT SORVEL_HOSTS_SHIP)
  # Build types are named in any case ("release" is Release); MinSizeRel ships as well.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  if(build_type STREQUAL "RELEASE" OR build_type STREQUAL "MINSIZEREL")
    message(FATAL_ERROR "${SORVEL_HOSTS_MESSAGE}")
  endif()
  # Nothing is installed from such a build, whatever its type.
  install(CODE "message(FATAL_ERROR [=[${SORVEL_HOSTS_MESSAGE}]=])")
  if(multi_config)
    # The build type is picked when building: a Release build stops there.
    string(REPLACE ">" "$<ANGLE-R>" echoed "${SORVEL_HOSTS_MESSAGE}")
    string(REPLACE "," "$<COMMA>" echoed "${echoed}")
    add_custom_target(sorvel_hosts_check ALL
      COMMAND "$<$<CONFIG:Release,MinSizeRel>:${CMAKE_COMMAND};-E;echo;${echoed}>"
      COMMAND "$<$<CONFIG:Release,MinSizeRel>:${CMAKE_COMMAND};-E;false>"
      COMMAND_EXPAND_LISTS VERBATIM)
  endif()
endif()
