#!/usr/bin/env bash
# Brings translations/tremlin_zh_CN.ts up to date with the tr() texts of all
# programs and libraries, then lists the entries still to translate.
# Run it after changing texts; translate the listed entries (Qt Linguist, or
# by hand in the file), and the next build compiles the catalogue.
#
# The system's own texts in the .ui forms are marked notr="true" and stay as
# they are; the forms' other texts are translated like those in the code. Entries whose code is gone are kept
# (marked "vanished") so that their translation returns with the code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ts=$root/translations/tremlin_zh_CN.ts
lupdate=$(command -v lupdate || echo /usr/lib/qt5/bin/lupdate)

cd "$root"
"$lupdate" -silent -locations none -extensions cpp,h,ui -target-language zh_CN \
  common sdk shell configtool modules plugins appserver tools examples -ts "$ts"

python3 - "$ts" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
todo = []
for context in root.iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        translation = message.find('translation')
        kind = translation.get('type') if translation is not None else None
        if kind in ('vanished', 'obsolete'):
            continue
        if kind == 'unfinished' or not (translation.text or '').strip():
            todo.append(f'{name}: {message.findtext("source")}')
print(f'{len(todo)} entries to translate in {sys.argv[1]}')
for line in todo:
    print('  ' + line)
PY
