# SPDX-License-Identifier: MIT
# Installing, and the two Debian packages one build makes (`make package`, CPack components):
# quillmark-check, component "check": the checker, the check runner's worker and the language
# server, which need QtCore only; quillmark, component "window": the window and its desktop
# files, depending on the first. The version is PROJECT_VERSION everywhere: the programs get it
# as QUILLMARK_VERSION, the man pages through configure_file.
set(QUILLMARK_APP_ID org.quillmark.Quillmark)
set(QUILLMARK_PACKAGE_check quillmark-check)
set(QUILLMARK_PACKAGE_window quillmark)

install(TARGETS quillmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
install(TARGETS quillmark-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT check)
install(FILES packaging/${QUILLMARK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT window)
install(FILES packaging/${QUILLMARK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT window)
install(FILES icons/images/quillmark.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUILLMARK_APP_ID}.svg COMPONENT window)

# Man pages with the version filled in, compressed as Debian keeps them, each in its program's package.
set(generated ${PROJECT_BINARY_DIR}/packaging)
foreach(page quillmark:window quillmark-check:check quillmark-lsp:check)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 name)
    list(GET page 1 component)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/packaging/man/${name}.1)
        continue()
    endif()
    configure_file(packaging/man/${name}.1 ${generated}/man/${name}.1 @ONLY)
    add_custom_command(OUTPUT ${generated}/man/${name}.1.gz
                       COMMAND gzip -9nc ${generated}/man/${name}.1 > ${generated}/man/${name}.1.gz
                       DEPENDS ${generated}/man/${name}.1 VERBATIM)
    list(APPEND QUILLMARK_GENERATED ${generated}/man/${name}.1.gz)
    install(FILES ${generated}/man/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()

# The shell completions, printed by the checker from its option table.
set(completions ${generated}/completions)
foreach(shell bash zsh fish)
    add_custom_command(OUTPUT ${completions}/${shell}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${completions}
                       COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillmark-check> -DSHELL=${shell}
                               -DOUTPUT=${completions}/${shell} -P ${PROJECT_SOURCE_DIR}/cmake/Completion.cmake
                       DEPENDS quillmark-check ${PROJECT_SOURCE_DIR}/cmake/Completion.cmake VERBATIM)
    list(APPEND QUILLMARK_GENERATED ${completions}/${shell})
endforeach()
install(FILES ${completions}/bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quillmark-check COMPONENT check)
install(FILES ${completions}/zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _quillmark-check COMPONENT check)
install(FILES ${completions}/fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        RENAME quillmark-check.fish COMPONENT check)

# Each package's licences (Quillmark's and each bundled library's) and changelog, where Debian
# keeps them.
add_custom_command(OUTPUT ${generated}/changelog.gz
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${generated}/changelog.gz
                   DEPENDS packaging/changelog VERBATIM)
list(APPEND QUILLMARK_GENERATED ${generated}/changelog.gz)
foreach(component check window)
    install(FILES packaging/copyright ${generated}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QUILLMARK_PACKAGE_${component}} COMPONENT ${component})
endforeach()
add_custom_target(quillmark_package_files ALL DEPENDS ${QUILLMARK_GENERATED})

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL check window)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "The Quillmark developers")
set(CPACK_PACKAGE_CONTACT "The Quillmark developers <quillmark@users.noreply.invalid>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillmark.invalid/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_CHECK_PACKAGE_NAME ${QUILLMARK_PACKAGE_check})
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ${QUILLMARK_PACKAGE_window})
# The first line is the summary, the others the long description.
set(CPACK_COMPONENT_CHECK_DESCRIPTION
    "check HTML and XML files with HTML Tidy from the command line\n"
    "quillmark-check runs the Quillmark window's checks without a display, for\n"
    "continuous integration and scripts: text, JSON, JUnit, SARIF, GitHub and\n"
    "GitLab reports, shards for large sites, --fix with a safe save, and a\n"
    "language server (quillmark-lsp) for editors. It needs only QtCore.")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "check and clean many HTML and XML files at once with HTML Tidy\n"
    "Quillmark shows HTML Tidy's errors, warnings and notes for many files in a\n"
    "tree, with an editor, filters, an error summary, safe saving and printing.")
string(REPLACE ";" "" CPACK_COMPONENT_CHECK_DESCRIPTION "${CPACK_COMPONENT_CHECK_DESCRIPTION}")
string(REPLACE ";" "" CPACK_COMPONENT_WINDOW_DESCRIPTION "${CPACK_COMPONENT_WINDOW_DESCRIPTION}")
# The dependencies are what the programs link, as dpkg-shlibdeps finds them; the window also needs
# the checker's package (the worker it runs) and the Qt plugins it loads at run time (its SVG
# images, the display's platform plugin), which no link names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
    "${QUILLMARK_PACKAGE_check} (= ${PROJECT_VERSION}), libqt6svg6, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
