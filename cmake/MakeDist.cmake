# Makes the distribution folder from a staged installation (see Packaging.cmake).
# Programs and libraries are packed by mscompress (name + "_"), everything else is
# copied plain; INSTALL.INI lists every file.
foreach(var STAGE DIST MSCOMPRESS INSTALLER INSTALLER_HELP INSTALLER_LIBS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakeDist.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "," ";" INSTALLER_LIBS "${INSTALLER_LIBS}")

file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST})

function(pack source target executable)
  get_filename_component(dir ${target} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${source} ${target})
  execute_process(COMMAND ${MSCOMPRESS} ${target} RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT EXISTS ${target}_)
    message(FATAL_ERROR "mscompress failed on ${target}")
  endif()
  file(REMOVE ${target})
  if(executable)
    file(CHMOD ${target}_ PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()

file(GLOB_RECURSE staged RELATIVE ${STAGE} ${STAGE}/*)
list(SORT staged)
set(copies "")
set(system "")
foreach(rel IN LISTS staged)
  string(REPLACE "/" "\\" windows_rel "${rel}")
  if(rel MATCHES "^share/applications/")
    # The program group takes the place of the plain menu entries.
    continue()
  elseif(rel MATCHES "^lib/taviro/")
    get_filename_component(name ${rel} NAME)
    pack(${STAGE}/${rel} ${DIST}/${name} FALSE)
    string(APPEND system "${name}=${name}_\n")
  elseif(rel MATCHES "^bin/")
    pack(${STAGE}/${rel} ${DIST}/${rel} TRUE)
    string(APPEND copies "${rel}=${windows_rel}_\n")
  else()
    get_filename_component(dir ${DIST}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${STAGE}/${rel} ${DIST}/${rel})
    string(APPEND copies "${rel}=${windows_rel}\n")
  endif()
endforeach()

# The installer itself, plain, with the platform libraries beside it (its RUNPATH is
# its own folder), and its help where it looks for it.
file(COPY_FILE ${INSTALLER} ${DIST}/install)
file(CHMOD ${DIST}/install PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                       WORLD_READ WORLD_EXECUTE)
foreach(lib IN LISTS INSTALLER_LIBS)
  file(COPY_FILE ${STAGE}/lib/taviro/${lib} ${DIST}/${lib})
endforeach()
if(STRIP)
  execute_process(COMMAND ${STRIP} ${DIST}/install)
endif()
file(GLOB help_files ${INSTALLER_HELP}/*)
file(MAKE_DIRECTORY ${DIST}/resources/install/help)
file(COPY ${help_files} DESTINATION ${DIST}/resources/install/help)

# The programs find their libraries in <bin>/../lib/taviro; the menu entries name the
# system directory as well, so a target elsewhere works too.
file(WRITE ${DIST}/INSTALL.INI
"; The installation of the TAVIRO suite. Target: a prefix such as ~/.local, the
; programs go to ~z/bin, the data to ~z/share/taviro, the libraries to the system
; directory (~/.local/lib/taviro unless --system-dir says otherwise).
[Allgemein]
Install-Titel=Installation Gleisbildstellwerk und Loksteuerung
Balken=ZUG

[Kopieren]
Zielverzeichnis=~/.local
${copies}
[Kopieren-Systemverzeichnis]
${system}
[Programmgruppe]
Einrichten=ja
Name=Märklin Digital
Gleisbildstellwerk=env LD_LIBRARY_PATH=%s ~z\\bin\\taviro
Loksteuerung=env LD_LIBRARY_PATH=%s ~z\\bin\\morant
")
message(STATUS "Distribution folder: ${DIST}")
