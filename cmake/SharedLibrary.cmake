# The product: the shared library, with exactly the exports that its .def file lists, and what
# `cmake --install` puts around it.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(KORVU_DEF_FILE ${PROJECT_SOURCE_DIR}/managercenterlib/core/exports/Korvu_Dll.def)

add_library(Korvu_Dll SHARED)
add_library(Korvu::Korvu ALIAS Korvu_Dll)
target_link_libraries(Korvu_Dll PRIVATE
  $<BUILD_INTERFACE:korvu_objects> $<BUILD_INTERFACE:korvu_clock>)
target_sources(Korvu_Dll PUBLIC FILE_SET HEADERS BASE_DIRS include
  FILES include/korvu/korvu.h include/korvu/records.h)
set_target_properties(Korvu_Dll PROPERTIES EXPORT_NAME Korvu)

if(WIN32)
  enable_language(RC)
  configure_file(cmake/version.rc.in version.rc)
  target_sources(Korvu_Dll PRIVATE ${KORVU_DEF_FILE} ${PROJECT_BINARY_DIR}/version.rc
    managercenterlib/platform/windows/Unload.cpp)
  set_target_properties(Korvu_Dll PROPERTIES PREFIX "")
  install(FILES ${KORVU_DEF_FILE} TYPE LIB)
else()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVU_DEF_FILE})
  file(STRINGS ${KORVU_DEF_FILE} exports REGEX "^  ")
  file(CONFIGURE OUTPUT exports.map CONTENT "{ global: @exports@; local: *; };\n" @ONLY)
  target_link_options(Korvu_Dll PRIVATE LINKER:--version-script=${PROJECT_BINARY_DIR}/exports.map)
  set_target_properties(Korvu_Dll PROPERTIES LINK_DEPENDS ${PROJECT_BINARY_DIR}/exports.map)
endif()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Korvu)
install(TARGETS Korvu_Dll EXPORT Korvu FILE_SET HEADERS
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT Korvu NAMESPACE Korvu:: FILE KorvuConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(KorvuConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvuConfigVersion.cmake DESTINATION ${package_dir})

# Relative to the file itself, so that the installed tree can be moved.
file(RELATIVE_PATH pkgconfig_to_headers
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/korvu.pc.in korvu.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/korvu.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
