#!/usr/bin/env bash
# Installed from the build (BUILD_FOLDER): the program and its manual page, nothing else.
source "$(dirname "$0")/support.sh"

cmake --install "${build_folder:?usage: installed-files.sh PROGRAM VERSION BUILD_FOLDER}" \
    --prefix "$work/prefix" >/dev/null
expect "installed files" "$(cd prefix && find . -type f | sort | tr '\n' ' ')" \
    "./bin/strandel-join ./share/man/man1/strandel-join.1 "
expect "the installed program runs" "$(prefix/bin/strandel-join --version)" "$version"
page=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww prefix/share/man/man1/strandel-join.1 2>&1 >/dev/null)
expect "the manual page reads without warnings" "$page" ""
expect "the manual page carries the version" \
    "$(grep -c "^\.TH STRANDEL-JOIN 1 \"\" \"Strandel $version\"" prefix/share/man/man1/strandel-join.1)" 1

report_checks
