#!/usr/bin/env bash
# Starts Notelark, or says in one line why it cannot: it needs a graphical display.
binary=$1
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "make run: no display (DISPLAY is not set); start a desktop session, or try it headless with: xvfb-run -a make run" >&2
    exit 1
fi
exec "$binary"
