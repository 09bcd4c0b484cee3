# Installing, the distribution folder and the Debian package.
#
#   cmake --install build/dev --prefix ~/.local     the suite into a prefix
#   cmake --build build/dev --target dist           <build>/dist, for the installer
#   cmake --build build/dev --target package        <build>/taviro_<version>_<arch>.deb
#
# Layout under the prefix: bin/ the programs, lib/taviro/ the suite's own shared
# libraries (private to it, found through the programs' RUNPATH), share/taviro/ the
# help books and the demo files, share/applications and share/icons the desktop's
# entries and icons.

set(TAVIRO_INSTALL_LIBDIR lib/taviro)

# Every shared library of the suite, wherever it is defined (tests and benchmarks aside).
function(taviro_collect_shared_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found ${${out}})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  foreach(sub IN LISTS subdirs)
    if(NOT sub MATCHES "/(tests|bench)(/|$)")
      taviro_collect_shared_libraries(${sub} found)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
set(taviro_shared_libraries)
taviro_collect_shared_libraries(${PROJECT_SOURCE_DIR} taviro_shared_libraries)

set(taviro_programs)
foreach(program taviro morant)
  if(TARGET ${program})
    list(APPEND taviro_programs ${program})
  endif()
endforeach()
install(TARGETS ${taviro_programs} RUNTIME DESTINATION bin)
install(TARGETS ${taviro_shared_libraries} LIBRARY DESTINATION ${TAVIRO_INSTALL_LIBDIR})

# The demo: the signal box's page and the loco control's vehicle file.
if(DEFINED TAVIRO_DEMO_PAGE)
  install(FILES ${TAVIRO_DEMO_PAGE} DESTINATION share/taviro/demo)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/morant/demo/FAHRZEUG.DAT DESTINATION share/taviro/demo)

# Desktop entries and icons.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/taviro.desktop ${PROJECT_SOURCE_DIR}/packaging/morant.desktop
        DESTINATION share/applications)
if(TARGET piktora AND TARGET taviro_bitmaps_taviro)
  add_executable(make_program_icons ${PROJECT_SOURCE_DIR}/packaging/make_program_icons.cpp)
  target_link_libraries(make_program_icons PRIVATE piktora Qt6::Gui)
  target_include_directories(make_program_icons PRIVATE ${PROJECT_SOURCE_DIR})
  taviro_warnings(make_program_icons)
  set(icons ${CMAKE_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${icons}/32x32/taviro.png ${icons}/32x32/morant.png
                            ${icons}/64x64/taviro.png ${icons}/64x64/morant.png
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_program_icons>
            ${CMAKE_BINARY_DIR}/resources/taviro/bitmaps/TAVICON1.png ${icons}
    DEPENDS make_program_icons taviro_bitmaps_taviro
    COMMENT "Drawing the programs' desktop icons"
    VERBATIM)
  add_custom_target(program_icons ALL DEPENDS ${icons}/32x32/taviro.png)
  foreach(size 32x32 64x64)
    install(FILES ${icons}/${size}/taviro.png ${icons}/${size}/morant.png
            DESTINATION share/icons/hicolor/${size}/apps)
  endforeach()
endif()

# The distribution folder: the suite installed into a staging folder (stripped),
# then its programs and libraries packed by mscompress, its data plain, the script,
# and the installer with the two platform libraries it needs.
find_program(TAVIRO_MSCOMPRESS mscompress)
if(TAVIRO_MSCOMPRESS AND TARGET installer)
  set(stage ${CMAKE_BINARY_DIR}/dist-stage)
  set(dist ${CMAKE_BINARY_DIR}/dist)
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --strip
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DDIST=${dist} -DMSCOMPRESS=${TAVIRO_MSCOMPRESS}
            -DSTRIP=${CMAKE_STRIP} -DINSTALLER=$<TARGET_FILE:installer>
            -DINSTALLER_HELP=${CMAKE_BINARY_DIR}/share/taviro/install/help
            -DINSTALLER_LIBS=$<TARGET_FILE_NAME:platform>,$<TARGET_FILE_NAME:platform_widgets>
            -P ${PROJECT_SOURCE_DIR}/cmake/MakeDist.cmake
    COMMENT "Making the distribution folder ${dist}"
    VERBATIM)
  add_dependencies(dist installer help_install ${taviro_programs} ${taviro_shared_libraries})
  foreach(dep taviro-sim help_taviro help_morant demo_page_file program_icons)
    if(TARGET ${dep})
      add_dependencies(dist ${dep})
    endif()
  endforeach()
endif()

# The Debian package. dpkg-shlibdeps turns the libraries the programs link into
# dependencies on Debian's Qt 6 packages; the platform plugins are loaded at run
# time and named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taviro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TAVIRO")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gleisbildstellwerk und Loksteuerung für Märklin Digital")
set(CPACK_PACKAGE_DESCRIPTION
    "Signal box (TAVIRO) and loco control (MORANT) for model railways run through the\n Märklin Digital interface, with an interface simulator.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TAVIRO-Entwickler <taviro@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/taviro")
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
