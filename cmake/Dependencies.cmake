# Linux links the installed libraries. The Windows build compiles Debian's sources of the same
# libraries into the DLL, so that it imports nothing but Windows' own DLLs.

find_package(Threads REQUIRED)

# Unpacks a Debian source package, once, and sets <package>_SOURCE to its directory.
function(korvu_fetch_source package)
  set(directory ${KORVU_SOURCE_DEPS}/${package})
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-source ${package} ${directory}
    COMMAND_ERROR_IS_FATAL ANY)
  set(${package}_SOURCE ${directory} PARENT_SCOPE)
endfunction()

if(WIN32)
  korvu_fetch_source(tinyxml)
  add_library(tinyxml STATIC
    ${tinyxml_SOURCE}/tinyxml.cpp
    ${tinyxml_SOURCE}/tinyxmlerror.cpp
    ${tinyxml_SOURCE}/tinyxmlparser.cpp)
  target_include_directories(tinyxml SYSTEM PUBLIC ${tinyxml_SOURCE})
  target_include_directories(tinyxml PRIVATE cmake/no-standard-streams)
  add_library(PkgConfig::TinyXML ALIAS tinyxml)

  # The encoder alone. The definitions stand in for what its configure script would find.
  korvu_fetch_source(lame)
  file(GLOB lame_files ${lame_SOURCE}/libmp3lame/*.c)
  add_library(mp3lame STATIC ${lame_files})
  target_compile_definitions(mp3lame PRIVATE STDC_HEADERS HAVE_STDINT_H ieee754_float32_t=float)
  target_compile_options(mp3lame PRIVATE -w)
  configure_file(${lame_SOURCE}/include/lame.h lame-include/lame/lame.h COPYONLY)
  target_include_directories(mp3lame SYSTEM
    PRIVATE ${lame_SOURCE}/include PUBLIC ${PROJECT_BINARY_DIR}/lame-include)
  add_library(PkgConfig::Lame ALIAS mp3lame)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TinyXML REQUIRED IMPORTED_TARGET tinyxml)
  pkg_check_modules(Lame REQUIRED IMPORTED_TARGET lame)
  pkg_check_modules(Pulse REQUIRED IMPORTED_TARGET libpulse)
  pkg_check_modules(WebRtc IMPORTED_TARGET webrtc-audio-processing)
endif()

if(KORVU_BUILD_TESTS)
  if(WIN32)
    set(BUILD_GMOCK OFF)
    set(INSTALL_GTEST OFF)
    add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()
