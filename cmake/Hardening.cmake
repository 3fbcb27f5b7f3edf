# The hardening Debian builds its own packages with (dpkg-buildflags, hardening=+all):
# a stack protector, fortified libc calls, and a read-only, fully bound symbol table.
# Sanitizer and fuzzing builds go without, as the sanitizers replace these checks.
add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                    -Wformat -Werror=format-security)
# The fortified calls need optimisation; a Debug build would only warn.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
# Debian's compiler makes position-independent executables by default, and Qt asks
# for position-independent code itself.
