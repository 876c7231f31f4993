# slivver(1), made from the built program's --help and --version when help2man is there
# (scripts/package installs it). Without help2man the program builds and installs as before.
find_program(SLIVVER_HELP2MAN help2man)
if(SLIVVER_HELP2MAN)
  set(HELP_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/slivver)
  set(man_include ${CMAKE_CURRENT_BINARY_DIR}/slivver.h2m)
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/slivver.1.gz)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/man/slivver.h2m.in ${man_include} @ONLY)
  add_custom_command(
    OUTPUT ${man_page}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/make-man-page $<TARGET_FILE:slivver>
            ${man_include} ${man_page}
    DEPENDS slivver ${man_include} ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/make-man-page
    COMMENT "Making the manual page slivver(1)"
    VERBATIM)
  add_custom_target(slivver_man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
