#!/bin/sh
# Stand-in host-library installer: "install" copies the stand-in library
# FLASH_HAPI_LIB into the folder FLASH_HAPI_DEST, "uninstall" removes it.
state=${FLASH_EMULATOR_STATE:-/var/lib/flash-emulator}
echo "tamselinstall $1 cwd=$(pwd)" >> "$state/journal"
case "$1" in
install) [ -n "$FLASH_HAPI_LIB" ] && [ -n "$FLASH_HAPI_DEST" ] && cp "$FLASH_HAPI_LIB" "$FLASH_HAPI_DEST/libqzhipm.so.9" ;;
uninstall) [ -n "$FLASH_HAPI_DEST" ] && rm -f "$FLASH_HAPI_DEST/libqzhipm.so.9" ;;
*) exit 2 ;;
esac
