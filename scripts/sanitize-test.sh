#!/usr/bin/env bash
# The non-GUI libraries and their test suites built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own, then run: data
# packets and the SOAP client against the reference server, settings, comma
# text and position strings, pictures, the database layer, the POP3 client
# and the message layer, the catalogue build. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${SANITIZE_BUILD:-build-sanitize}
tests=(
  tst_datapacket tst_soapclient
  tst_commatext tst_inifile tst_pictureloader
  tst_db
  tst_decodeemail tst_pop3client tst_pop3auth tst_mailmessage
  tst_modulecatalogue
)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMLIN_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target "${tests[@]}"
# ASan's leak check and UBSan reports end the test with an error.
# Whole allocation stacks, so that the leak suppressions can name the library
# behind a leak in Qt's code (Qt is built without frame pointers).
export ASAN_OPTIONS=detect_leaks=1:exitcode=23:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 1 -R "$regex" -E '^tst_db$'
# LeakSanitizer's tracer crashes on the database engine's threads when a
# second process on the same file exits; the database suite runs without
# the leak check, with every other check.
ASAN_OPTIONS=detect_leaks=0:exitcode=23 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 1 -R '^tst_db$'
