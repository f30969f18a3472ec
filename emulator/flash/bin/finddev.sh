#!/bin/sh
# Stand-in device finder: writes the emulated controller's SCSI generic device
# name (config key "finddev", default sg0) into the file named by "-q FILE".
[ "$1" = "-q" ] && [ -n "$2" ] || exit 2
state=${FLASH_EMULATOR_STATE:-/var/lib/flash-emulator}
dev=$(sed -n 's/^finddev=//p' "$state/config" 2>/dev/null | tail -n 1)
[ -n "$dev" ] || dev=sg0
echo "finddev $dev" >> "$state/journal"
printf '%s\n' "$dev" > "$2"
