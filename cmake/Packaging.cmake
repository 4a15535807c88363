# Installation and Debian packages (`make package`, or `cmake --build build
# --target package`): the .deb files land in the build folder.
#
# The programs keep their "program directory" rules (Config.ini, Mail.ini,
# CLINFO.DB and Modules/ beside the executables), so they live in one folder
# of their own under /opt, with launchers in /usr/bin. The packages are meant
# to be installed at "/"; a plain `cmake --install` is not a supported way.

set(TREMLIN_PACKAGE_NAME tremlin)
set(TREMLIN_INSTALL_DIR opt/${TREMLIN_PACKAGE_NAME})
set(TREMLIN_INSTALL_PATH /${TREMLIN_INSTALL_DIR})
set(TREMLIN_CONFIG_DIR etc/opt/${TREMLIN_PACKAGE_NAME})
set(TREMLIN_MAINTAINER "Tremlin desktop maintainers <maintainers@tremlin.invalid>")
set(TREMLIN_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(TREMLIN_PACKAGING_BUILD ${CMAKE_BINARY_DIR}/packaging)

# component  Debian package    what
#   common   tremlin-common    shared library, database tool, Config.ini, the group and CLINFO.DB
#   brastel  tremlin-brastel   Brastel and the login plug-in
#   ovido    tremlin-ovido     Ovido
#   zaskar   tremlin-zaskar    the mailbox module and Mail.ini
#   server   tremlin-server    the reference application server and its systemd unit
set(TREMLIN_COMPONENTS common brastel ovido zaskar server)

# --- Module SDK (tremlin-dev) ------------------------------------------------
# What it installs is listed in sdk/CMakeLists.txt (component dev): headers,
# the static SDK library, the CMake package and the pkg-config file.
list(APPEND TREMLIN_COMPONENTS dev)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME tremlin-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "tremlin-common (= ${PROJECT_VERSION}), qtbase5-dev, g++, cmake | pkg-config")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "Tremlin desktop: module SDK\nHeaders, the hosted form bases and entry-point helpers, a CMake package\n(find_package(TremlinModule)) and a pkg-config file (tremlin-module) for\nbuilding module libraries that Brastel hosts, with a template module.")
# --- end of the module SDK -----------------------------------------------------

# tremlin_install_link(TARGET DESTINATION COMPONENT): a symbolic link named
# like TARGET's file, pointing at TARGET, installed into DESTINATION.
function(tremlin_install_link target destination component)
  get_filename_component(name ${target} NAME)
  set(link ${TREMLIN_PACKAGING_BUILD}/links/${destination}/${name})
  get_filename_component(dir ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# --- What goes where --------------------------------------------------------

# Every binary finds the shared library beside it (modules: one folder up).
set_target_properties(tremlincommon brastel ovido clinfo-create tremlinsvr Login PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(Zaskar PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(TARGETS tremlincommon LIBRARY DESTINATION ${TREMLIN_INSTALL_DIR} COMPONENT common)
install(TARGETS clinfo-create RUNTIME DESTINATION ${TREMLIN_INSTALL_DIR} COMPONENT common)
# The programs' Chinese texts, found in translations/ beside them.
install(DIRECTORY ${TREMLIN_BIN_DIR}/translations/ DESTINATION ${TREMLIN_INSTALL_DIR}/translations
  COMPONENT common FILES_MATCHING PATTERN "*.qm")
# Settings files are conffiles, so they live in /etc/opt (an upgrade keeps the
# administrator's edits); the program folder links to them.
install(FILES ${CMAKE_SOURCE_DIR}/shell/Config.ini.in DESTINATION ${TREMLIN_CONFIG_DIR}
  RENAME Config.ini COMPONENT common)
tremlin_install_link(/${TREMLIN_CONFIG_DIR}/Config.ini ${TREMLIN_INSTALL_DIR} common)
# The engine folder the installation's programs share; the post-install
# script adds its lock folder, owned by the group.
install(FILES ${TREMLIN_PACKAGING_SOURCE}/firebird.conf DESTINATION ${TREMLIN_INSTALL_DIR}/firebird COMPONENT common)
if(TREMLIN_FIREBIRD_HOME)
  foreach(entry plugins intl firebird.msg)
    tremlin_install_link(${TREMLIN_FIREBIRD_HOME}/${entry} ${TREMLIN_INSTALL_DIR}/firebird common)
  endforeach()
endif()

install(TARGETS brastel RUNTIME DESTINATION ${TREMLIN_INSTALL_DIR} COMPONENT brastel)
install(TARGETS Login LIBRARY DESTINATION ${TREMLIN_INSTALL_DIR} COMPONENT brastel)
install(TARGETS ovido RUNTIME DESTINATION ${TREMLIN_INSTALL_DIR} COMPONENT ovido)
install(TARGETS Zaskar LIBRARY DESTINATION ${TREMLIN_INSTALL_DIR}/Modules COMPONENT zaskar)
install(FILES ${TREMLIN_PACKAGING_SOURCE}/Mail.ini DESTINATION ${TREMLIN_CONFIG_DIR} COMPONENT zaskar)
tremlin_install_link(/${TREMLIN_CONFIG_DIR}/Mail.ini ${TREMLIN_INSTALL_DIR} zaskar)
install(TARGETS tremlinsvr RUNTIME DESTINATION ${TREMLIN_INSTALL_DIR} COMPONENT server)
install(FILES ${TREMLIN_PACKAGING_SOURCE}/tremlinsvr.service DESTINATION lib/systemd/system COMPONENT server)

# Launchers: links, so that the programs still find their own folder.
tremlin_install_link(${TREMLIN_INSTALL_PATH}/brastel usr/bin brastel)
tremlin_install_link(${TREMLIN_INSTALL_PATH}/ovido usr/bin ovido)
tremlin_install_link(${TREMLIN_INSTALL_PATH}/tremlinsvr usr/bin server)

# Desktop entries and icons.
foreach(program brastel ovido)
  install(FILES ${TREMLIN_PACKAGING_SOURCE}/${program}.desktop DESTINATION usr/share/applications COMPONENT ${program})
  install(FILES ${TREMLIN_PACKAGING_SOURCE}/icons/${program}.svg
    DESTINATION usr/share/icons/hicolor/scalable/apps COMPONENT ${program})
endforeach()

# Manual pages, compressed as Debian wants them; the Chinese ones beside the
# English, where man finds them for a Chinese locale.
set(tremlin_man_pages)
foreach(page brastel:brastel ovido:ovido server:tremlinsvr)
  string(REPLACE ":" ";" parts ${page})
  list(GET parts 0 component)
  list(GET parts 1 name)
  foreach(lang "" zh_CN)
    if(lang STREQUAL "")
      set(sub "")
    else()
      set(sub "${lang}/")
    endif()
    set(out ${TREMLIN_PACKAGING_BUILD}/man/${sub}${name}.1.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TREMLIN_PACKAGING_BUILD}/man/${sub}
      COMMAND gzip -9n -c ${TREMLIN_PACKAGING_SOURCE}/man/${sub}${name}.1 > ${out}
      DEPENDS ${TREMLIN_PACKAGING_SOURCE}/man/${sub}${name}.1
      VERBATIM)
    list(APPEND tremlin_man_pages ${out})
    install(FILES ${out} DESTINATION usr/share/man/${sub}man1 COMPONENT ${component})
  endforeach()
endforeach()

# Per package: copyright, changelog, the accepted lintian tags.
set(tremlin_changelogs)
foreach(component IN LISTS TREMLIN_COMPONENTS)
  set(PKG ${TREMLIN_PACKAGE_NAME}-${component})
  set(VERSION ${PROJECT_VERSION})
  set(MAINTAINER ${TREMLIN_MAINTAINER})
  configure_file(${TREMLIN_PACKAGING_SOURCE}/debian/changelog.in ${TREMLIN_PACKAGING_BUILD}/doc/${PKG}/changelog @ONLY)
  set(out ${TREMLIN_PACKAGING_BUILD}/doc/${PKG}/changelog.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND gzip -9n -c ${TREMLIN_PACKAGING_BUILD}/doc/${PKG}/changelog > ${out}
    DEPENDS ${TREMLIN_PACKAGING_BUILD}/doc/${PKG}/changelog
    VERBATIM)
  list(APPEND tremlin_changelogs ${out})
  install(FILES ${out} ${TREMLIN_PACKAGING_SOURCE}/debian/copyright DESTINATION usr/share/doc/${PKG} COMPONENT ${component})
  # Settings files (in /etc/opt) come with two of the packages only.
  file(READ ${TREMLIN_PACKAGING_SOURCE}/debian/lintian-overrides overrides)
  if(component STREQUAL "common" OR component STREQUAL "zaskar")
    string(APPEND overrides "dir-or-file-in-etc-opt\n")
  endif()
  file(WRITE ${TREMLIN_PACKAGING_BUILD}/lintian/${PKG} "${overrides}")
  install(FILES ${TREMLIN_PACKAGING_BUILD}/lintian/${PKG} DESTINATION usr/share/lintian/overrides COMPONENT ${component})
endforeach()
add_custom_target(packaging-files ALL DEPENDS ${tremlin_man_pages} ${tremlin_changelogs})

# --- Debian packages ---------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TREMLIN_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tremlin")
set(CPACK_PACKAGE_CONTACT ${TREMLIN_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${TREMLIN_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TREMLIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies from the binaries; the shared library of the
# installation is found in the build folder and belongs to tremlin-common.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${TREMLIN_BIN_DIR})

set(tremlin_same_version "(= ${PROJECT_VERSION})")
# The database driver and the engine are loaded at run time: no library
# dependency names them.
set(CPACK_DEBIAN_COMMON_PACKAGE_NAME tremlin-common)
set(CPACK_DEBIAN_COMMON_PACKAGE_DEPENDS "adduser, libqt5sql5-ibase, firebird3.0-server-core")
# Chinese text needs a CJK font; Qt's own dialogs take their Chinese from Qt's catalogues.
set(CPACK_DEBIAN_COMMON_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qttranslations5-l10n")
set(CPACK_DEBIAN_COMMON_PACKAGE_CONTROL_EXTRA
  ${TREMLIN_PACKAGING_SOURCE}/debian/common/postinst
  ${TREMLIN_PACKAGING_SOURCE}/debian/common/postrm
  ${TREMLIN_PACKAGING_SOURCE}/debian/common/conffiles)
set(CPACK_COMPONENT_COMMON_DESCRIPTION "Tremlin desktop: shared parts\nShared library, settings and appearance database (CLINFO.DB) of the Tremlin\ndesktop programs in /opt/tremlin. Members of the group tremlin may use the\ndatabase; the installation creates that group.")

set(CPACK_DEBIAN_BRASTEL_PACKAGE_NAME tremlin-brastel)
set(CPACK_DEBIAN_BRASTEL_PACKAGE_DEPENDS "tremlin-common ${tremlin_same_version}")
set(CPACK_DEBIAN_BRASTEL_PACKAGE_RECOMMENDS "tremlin-zaskar")
set(CPACK_COMPONENT_BRASTEL_DESCRIPTION "Tremlin desktop: Brastel, the client shell\nSigns the user in to the Tremlin application server, shows the modules the\nuser may use in a navigation tree and a quick-launch bar, and hosts them.\nWith the reference login plug-in.")

set(CPACK_DEBIAN_OVIDO_PACKAGE_NAME tremlin-ovido)
set(CPACK_DEBIAN_OVIDO_PACKAGE_DEPENDS "tremlin-common ${tremlin_same_version}")
set(CPACK_COMPONENT_OVIDO_DESCRIPTION "Tremlin desktop: Ovido, the appearance editor\nEdits the look of Brastel's main window and login window in the\ninstallation's appearance database, while users work.")

set(CPACK_DEBIAN_ZASKAR_PACKAGE_NAME tremlin-zaskar)
# The charset guess of the reader; the sign-in methods (GNU SASL).
set(CPACK_DEBIAN_ZASKAR_PACKAGE_DEPENDS "tremlin-brastel ${tremlin_same_version}, libuchardet0, libgsasl18")
# QtKeychain loads libsecret at run time (the Secret Service); the browser
# for an OAuth sign-in opens through xdg-open.
string(APPEND CPACK_DEBIAN_ZASKAR_PACKAGE_DEPENDS ", libqt5keychain1, libsecret-1-0, xdg-utils")
set(CPACK_DEBIAN_ZASKAR_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_ZASKAR_PACKAGE_CONTROL_EXTRA ${TREMLIN_PACKAGING_SOURCE}/debian/zaskar/conffiles)
set(CPACK_COMPONENT_ZASKAR_DESCRIPTION "Tremlin desktop: Zaskar, the mailbox module\nA POP3 mailbox inside Brastel: lists the messages on the server, shows a\nmessage with its attachments, saves attachments and deletes messages.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tremlin-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "tremlin-common ${tremlin_same_version}, adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${TREMLIN_PACKAGING_SOURCE}/debian/server/postinst
  ${TREMLIN_PACKAGING_SOURCE}/debian/server/postrm)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Tremlin desktop: reference application server\nA SOAP server that lets Brastel sign users in and fetch its module\ncatalogue. Installs a systemd unit, tremlinsvr.service, not enabled, which\nruns as the system user tremlinsvr; no accounts until the administrator\nadds them (tremlinsvr user add).")

include(CPack)
