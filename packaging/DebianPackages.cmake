# The Debian packages, built by `cpack -G DEB` in a build folder after the build (README,
# "Install from a package"): `pellmora`, the application with its desktop integration, and
# `pellmora-desktop-peer`, the desktop peer with its user unit. One install component each;
# pellmora-cli installs into the application's component and so ships in `pellmora` beside
# the window.
set(PELLMORA_APP_PACKAGE pellmora)
set(PELLMORA_PEER_PACKAGE pellmora-desktop-peer)
set(PELLMORA_PACKAGE_MAINTAINER "Pellmora developers <developers@pellmora.org>" CACHE STRING
    "Maintainer of the Debian packages: name and address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PELLMORA_APP_PACKAGE})
set(CPACK_PACKAGE_VENDOR "The Pellmora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PELLMORA_PACKAGE_MAINTAINER})
# Install as a system would, /usr under a staging DESTDIR, so that the launcher entry, the
# D-Bus service and the user unit name /usr/bin (packaging/CMakeLists.txt fills them in at
# install time).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${PELLMORA_APP_COMPONENT} ${PELLMORA_PEER_COMPONENT})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1) # the Debian revision of this version's packages
set(CPACK_DEBIAN_PACKAGE_SOURCE ${PELLMORA_APP_PACKAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the library packages of every executable and adds them to Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

string(TOUPPER ${PELLMORA_APP_COMPONENT} component)
set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${PELLMORA_APP_PACKAGE})
# Qt finds its platform plugins at run time: without them no window can open (Qt only
# recommends them). The Wayland plugin draws natively on Wayland desktops, where XWayland
# would serve otherwise; the keyring holds the paired desktop and the fingerprint key.
set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_${component}_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_${component}_PACKAGE_SUGGESTS "gnome-keyring, fprintd")
set(CPACK_DEBIAN_${component}_DESCRIPTION
    "personal password manager with one encrypted vault
Pellmora keeps one person's logins in one encrypted vault file on the local
disk (PBKDF2-HMAC-SHA256, then AES-256-GCM). It unlocks with a passphrase or a
fingerprint, locks itself when idle, before sleep and on a session switch,
clears copied passwords, reads and writes encrypted backups, imports the
exports of browsers and other password managers, and syncs with a desktop peer
on the local network.")

string(TOUPPER ${PELLMORA_PEER_COMPONENT} component)
set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${PELLMORA_PEER_PACKAGE})
set(CPACK_DEBIAN_${component}_DESCRIPTION
    "desktop peer that Pellmora syncs with on the local network
desktop-peer serves Pellmora's sync to the devices paired with this machine and
keeps its own encrypted history of their logins. It runs as the systemd user
service pellmora-desktop-peer once its address, port and passphrase are written
down (see desktop-peer(1)), and writes desktop backups that Pellmora imports.")

include(CPack)
