# Run at install time (cmake --install): installs the desktop entry with the installed program's
# absolute path in Exec and TryExec, so that the desktop finds the program also where the
# prefix's bin folder is not on PATH (a session started before ~/.local/bin existed). The path
# is the final prefix's; DESTDIR only stages the files.
# In: BYTETUNE_DESKTOP_ENTRY (the source entry), BYTETUNE_DESKTOP_STAGE (a build-tree file),
#     BYTETUNE_APPLICATIONS_DIR (the entry's folder under the prefix).
set(program "${CMAKE_INSTALL_PREFIX}/bin/bytetune")
# TryExec is a plain string: only the entry's own backslash escape applies.
string(REPLACE "\\" "\\\\" try_exec "${program}")
# Exec is a command line: a path with characters that a shell would read is quoted, `"`, "`",
# `$` and `\` escaped inside the quotes and `%` doubled; then the entry's escape doubles every
# backslash once more.
set(exec "${program}")
if(NOT exec MATCHES "^[A-Za-z0-9_./+-]+$")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${BYTETUNE_DESKTOP_ENTRY}" entry)
string(REPLACE "\nExec=bytetune %f\n" "\nExec=${exec} %f\n" entry "${entry}")
string(REPLACE "\nTryExec=bytetune\n" "\nTryExec=${try_exec}\n" entry "${entry}")
file(WRITE "${BYTETUNE_DESKTOP_STAGE}" "${entry}")
file(INSTALL DESTINATION "${BYTETUNE_APPLICATIONS_DIR}" TYPE FILE FILES "${BYTETUNE_DESKTOP_STAGE}")
