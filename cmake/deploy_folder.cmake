# The install's deploy step for a program (the app; a check may use it for a stand-in) and the
# helper programs installed beside it: Qt's deploy script with what a folder needs to start on a
# machine with nothing of Qt installed. The web engine's process and resources come for the
# web-view helper, which alone links the engine.
function(sorvel_install_deploy_script target)
  set(helpers)
  foreach(helper IN LISTS ARGN)
    list(APPEND helpers "$<TARGET_FILE:${helper}>")
  endforeach()
  if(helpers)
    list(JOIN helpers " " helpers)
    set(helpers "ADDITIONAL_EXECUTABLES ${helpers}")
  endif()
  if(Qt6_VERSION VERSION_LESS 6.5)
    message(STATUS "Qt ${Qt6_VERSION}: the install holds the program and its own libraries; Qt's deploy script needs Qt 6.5")
    return()
  endif()
  # Debian's Qt does not list its plugins to CMake: then the plugins the program loads are
  # taken from Qt's plugin folder. The C library, the loader and the graphics drivers belong
  # to the machine. (Qt expands the script once: \${ stays a variable of the script.)
  set(content [=[
if(__QT_DEPLOY_SYSTEM_NAME STREQUAL "Linux" AND "\${__QT_DEPLOY_PLUGINS}" STREQUAL "")
  foreach(type platforms xcbglintegrations imageformats iconengines platforminputcontexts tls networkinformation)
    file(GLOB found "\${__QT_DEPLOY_QT_INSTALL_PREFIX}/\${__QT_DEPLOY_QT_INSTALL_PLUGINS}/\${type}/*.so")
    list(APPEND __QT_DEPLOY_PLUGINS \${found})
  endforeach()
endif()
# Qt's own texts: windeployqt takes every language Qt has, elsewhere Chinese only (below).
set(translations)
if(__QT_DEPLOY_SYSTEM_NAME STREQUAL "Linux")
  set(translations NO_TRANSLATIONS)
endif()
qt_deploy_runtime_dependencies(EXECUTABLE "$<TARGET_FILE:@target@>" @helpers@ GENERATE_QT_CONF NO_COMPILER_RUNTIME \${translations}
  POST_EXCLUDE_REGEXES "/lib(c|m|dl|pthread|rt|resolv|GL|GLX|EGL|GLdispatch|OpenGL|gbm|drm)[.]so" "/ld-linux")
if(__QT_DEPLOY_SYSTEM_NAME STREQUAL "Linux")
  qt_deploy_translations(LOCALES zh_CN)
  # The web engine's process finds its resources and locales through a qt.conf of its own:
  # it reads the one beside itself, not the program's.
  file(RELATIVE_PATH up "\${QT_DEPLOY_PREFIX}/\${QT_DEPLOY_LIBEXEC_DIR}" "\${QT_DEPLOY_PREFIX}")
  qt_deploy_qt_conf("\${QT_DEPLOY_PREFIX}/\${QT_DEPLOY_LIBEXEC_DIR}/qt.conf" PREFIX "\${up}"
    BIN_DIR "\${QT_DEPLOY_BIN_DIR}" LIB_DIR "\${QT_DEPLOY_LIB_DIR}" LIBEXEC_DIR "\${QT_DEPLOY_LIBEXEC_DIR}"
    PLUGINS_DIR "\${QT_DEPLOY_PLUGINS_DIR}")
  # The copied libraries and the web engine's process take their libraries from the folder too.
  find_program(patchelf patchelf REQUIRED)
  file(GLOB libs "\${QT_DEPLOY_PREFIX}/\${QT_DEPLOY_LIB_DIR}/*.so*")
  foreach(lib IN LISTS libs)
    if(NOT IS_SYMLINK "\${lib}")
      execute_process(COMMAND \${patchelf} --set-rpath "$ORIGIN" "\${lib}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
  execute_process(COMMAND \${patchelf} --set-rpath "$ORIGIN/../\${QT_DEPLOY_LIB_DIR}"
    "\${QT_DEPLOY_PREFIX}/\${QT_DEPLOY_LIBEXEC_DIR}/QtWebEngineProcess" COMMAND_ERROR_IS_FATAL ANY)
endif()
]=])
  string(REPLACE "@target@" "${target}" content "${content}")
  string(REPLACE "@helpers@" "${helpers}" content "${content}")
  qt_generate_deploy_script(TARGET ${target} OUTPUT_SCRIPT deploy_script CONTENT "${content}")
  install(SCRIPT ${deploy_script})
endfunction()
