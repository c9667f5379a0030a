#!/usr/bin/env python3
"""Checks that includes between the top-level folders follow the layers.

    check_layers.py [--root DIR]

Every quoted include names its header from the project root ("engine/TPrintObject.h"); its first
folder must be one the including folder may use. Qt headers are allowed only in the desktop
folders. Prints one line per wrong include, "file:line: message", and exits with 1 when there is
any.
"""
import argparse
import os
import re
import sys

LIBRARIES = ['base', 'platform', 'pdfwriter', 'settings', 'pdfsign', 'engine', 'gui']
PROGRAMS = ['monitor', 'printfile', 'setup']

# Who may include whom, by the first folder of the path. A longer key wins over a shorter one.
MAY_USE = {
    'base': {'base'},
    'platform': {'base', 'platform'},
    'pdfwriter': {'base', 'platform', 'pdfwriter'},
    'settings': {'base', 'settings'},
    # PDF signatures and the certificate store: kept apart from the engine so that the setup
    # program can list the store without it, and OpenSSL, libcurl and libqpdf stay in one place.
    'pdfsign': {'base', 'pdfsign'},
    'engine': {'base', 'platform', 'pdfwriter', 'settings', 'pdfsign', 'engine'},
    'gui': {'base', 'gui'},
    # The engine's host on the desktop windows.
    'gui/host': {'base', 'platform', 'pdfwriter', 'settings', 'pdfsign', 'engine', 'gui'},
    'testsupport': set(LIBRARIES) | set(PROGRAMS) | {'testsupport'},
    'bench': set(LIBRARIES) | set(PROGRAMS) | {'testsupport'},
    'fuzz': set(LIBRARIES) | {'testsupport'},
}
for program in PROGRAMS:
    MAY_USE[program] = set(LIBRARIES) | {program}

# Folders whose code may include Qt.
QT_ALLOWED = {'gui', 'monitor/app', 'printfile/app', 'setup', 'testsupport', 'bench'}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r'^Q[A-Za-z]|^Qt[A-Za-z]*/')


def rule_key(rel, table):
    """The longest key of table that is a folder prefix of rel."""
    parts = rel.split('/')
    for n in range(len(parts) - 1, 0, -1):
        key = '/'.join(parts[:n])
        if key in table:
            return key
    return None


def allowed_for(rel):
    key = rule_key(rel, MAY_USE)
    if key is None:
        return None
    allowed = set(MAY_USE[key])
    if '/tests/' in '/' + rel:
        # A folder's tests use what the folder uses, the folder itself and the test support.
        allowed |= {key.split('/')[0], 'testsupport'}
    return allowed


def qt_allowed(rel):
    if '/tests/' in '/' + rel:
        return True
    return any(rel == f or rel.startswith(f + '/') for f in QT_ALLOWED)


def check(root):
    problems = []
    top = set(MAY_USE) | {'gui'}
    for folder in sorted({k.split('/')[0] for k in top}):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.inl')):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                allowed = allowed_for(rel)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, header = m.groups()
                        if kind == '<':
                            if QT_HEADER.match(header) and not qt_allowed(rel):
                                problems.append(f'{rel}:{number}: {rel.split("/")[0]}/ may not include Qt ({header})')
                            continue
                        first = header.split('/')[0]
                        if '/' not in header:
                            continue  # a header beside the file
                        if first not in top and first not in ('tests',):
                            continue
                        if allowed is not None and first not in allowed:
                            who = rule_key(rel, MAY_USE)
                            problems.append(f'{rel}:{number}: {who}/ may not include {header}')
                        elif first == 'testsupport' and '/tests/' not in '/' + rel \
                                and rule_key(rel, MAY_USE) not in ('testsupport', 'bench', 'fuzz'):
                            problems.append(f'{rel}:{number}: only tests may include {header}')
                        elif '/tests/' in header and not rel.startswith(header.split('/tests/')[0] + '/tests/'):
                            # What the tests of several folders share belongs in testsupport/.
                            problems.append(f'{rel}:{number}: only the tests of {first}/ may include {header}')
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..'))
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root))
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} include(s) against the layers')
        return 1
    print('includes follow the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
