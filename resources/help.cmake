# The help books are plain files. A build tree gets a copy of them beside its
# programs (<build>/share/taviro/<program>/help, found from <build>/bin as an
# installed suite finds <prefix>/share/taviro), and installing puts them there.
foreach(taviro_help_program taviro morant install)
  set(taviro_help_src ${CMAKE_CURRENT_LIST_DIR}/${taviro_help_program}/help)
  if(NOT EXISTS ${taviro_help_src})
    continue()
  endif()
  file(GLOB taviro_help_files CONFIGURE_DEPENDS ${taviro_help_src}/*.html ${taviro_help_src}/help.map)
  set(taviro_help_outputs)
  foreach(taviro_help_file IN LISTS taviro_help_files)
    get_filename_component(taviro_help_name ${taviro_help_file} NAME)
    set(taviro_help_out ${CMAKE_BINARY_DIR}/share/taviro/${taviro_help_program}/help/${taviro_help_name})
    add_custom_command(OUTPUT ${taviro_help_out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${taviro_help_file} ${taviro_help_out}
      DEPENDS ${taviro_help_file}
      VERBATIM)
    list(APPEND taviro_help_outputs ${taviro_help_out})
  endforeach()
  add_custom_target(help_${taviro_help_program} ALL DEPENDS ${taviro_help_outputs})
  # The installer's book travels in the distribution folder, not in an installed suite.
  if(NOT taviro_help_program STREQUAL "install")
    install(FILES ${taviro_help_files} DESTINATION share/taviro/${taviro_help_program}/help)
  endif()
endforeach()
