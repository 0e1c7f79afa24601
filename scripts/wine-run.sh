#!/usr/bin/env bash
# Runs a Windows program under the tests' Wine prefix and passes its exit status through.
source "$(dirname "$0")/wine-env.sh"
exec "$WINE" "$@"
