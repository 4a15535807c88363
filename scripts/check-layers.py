#!/usr/bin/env python3
"""Fails when a source includes a folder its own folder may not use.

The table is the one in docs/architecture.md: each folder of the product and
the folders its includes may name. Tests, benchmarks and fuzz targets are free.
"""
import os
import re
import sys

COMMON_ALL = ['common', 'common/app', 'common/widgets', 'common/settings', 'common/pictures',
              'common/datapacket', 'common/soap', 'common/db', 'common/look']
ALLOWED = {
    'common': [],
    'common/app': [],
    'common/widgets': [],
    'common/settings': ['common/app'],
    'common/pictures': ['common/app'],
    'common/datapacket': ['common/app'],
    'common/soap': ['common/app', 'common/datapacket'],
    'common/db': ['common', 'common/app', 'common/pictures'],
    'common/look': ['common', 'common/app', 'common/settings', 'common/pictures', 'common/widgets', 'common/db'],
    'sdk/base': ['common', 'common/soap', 'common/widgets'],
    'modules/mailbox/pop3': ['common/app', 'common/settings', 'common/soap'],
    'modules/mailbox/mime': ['common/app', 'common/settings'],
    'modules/mailbox/oauth': ['common/app', 'modules/mailbox/pop3'],
    'modules/mailbox/account': ['common/app', 'modules/mailbox/pop3', 'modules/mailbox/oauth'],
    'modules/mailbox/setup': ['common/app', 'common/settings', 'modules/mailbox/pop3', 'modules/mailbox/oauth',
                              'modules/mailbox/account'],
    'modules/mailbox': COMMON_ALL + ['sdk/base', 'modules/mailbox/pop3', 'modules/mailbox/mime',
                                     'modules/mailbox/oauth', 'modules/mailbox/account', 'modules/mailbox/setup'],
    'shell': COMMON_ALL,
    'configtool': [f for f in COMMON_ALL if f not in ('common/soap', 'common/datapacket')],
    'plugins/login': COMMON_ALL,
    'appserver': COMMON_ALL,
    'tools': COMMON_ALL,
}
# Where a folder-qualified include is looked up, in order.
ROOTS = {'common': 'common', 'sdk': 'sdk', 'modules/mailbox': 'modules/mailbox'}


def target_folder(src_folder, include):
    """The project folder an include names, or None for a system or generated header."""
    candidates = [os.path.join(src_folder, include)]
    candidates += [os.path.join(root, include) for root in ROOTS]
    if src_folder.startswith('modules/mailbox'):
        candidates.insert(1, os.path.join('modules/mailbox', include))
    for path in candidates:
        if os.path.isfile(path):
            return os.path.dirname(os.path.normpath(path))
    return None


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    faults = []
    checked = 0
    for folder, allowed in ALLOWED.items():
        for name in sorted(os.listdir(folder)):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for number, line in enumerate(text.splitlines(), 1):
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if not m:
                    continue
                checked += 1
                target = target_folder(folder, m.group(1))
                if target is None or target == folder or target in allowed:
                    continue
                faults.append(f'{path}:{number}: includes {m.group(1)} from {target}/, '
                              f'which {folder}/ may not use (docs/architecture.md)')
    for fault in faults:
        print(fault)
    print(f'check-layers: {checked} includes read, {len(faults)} against the table')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
