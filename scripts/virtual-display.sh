#!/usr/bin/env bash
# Sourced: makes sure DISPLAY points at a running X server, starting a private Xvfb if needed.
# QUILLON_FORCE_XVFB=1 uses a virtual display even when one is set.
if [ -z "${DISPLAY:-}" ] || [ "${QUILLON_FORCE_XVFB:-0}" = "1" ]; then
    for n in $(seq 90 120); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            QUILLON_XVFB_PID=$!
            export DISPLAY=":$n"
            for _ in $(seq 1 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.1
            done
            trap 'kill $QUILLON_XVFB_PID 2>/dev/null || true' EXIT
            break
        fi
    done
fi
