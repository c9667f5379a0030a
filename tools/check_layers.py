#!/usr/bin/env python3
"""Checks that includes between the top-level folders follow the layers.

    check_layers.py [--root DIR]

Every quoted include names its header from the project root ("engine/TPrintObject.h"); its first
folder must be one the including folder may use. Qt headers are allowed only in the desktop
folders. Inside a folder split into rooms by topic (gui/controls/, gui/dialogs/, ...), a room
includes only the rooms ROOMS lets it use: the arrows between topics point one way too. Prints one
line per wrong include, "file:line: message", and exits with 1 when there is any.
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
    # The engine's host on the desktop windows: a layer of its own with its own library, since it
    # needs the engine and the rest of gui must not. It opens the windows of gui's rooms (the PDF
    # and mail windows among them) and holds none of its own.
    'gui/host': {'base', 'platform', 'pdfwriter', 'settings', 'pdfsign', 'engine', 'gui'},
    'testsupport': set(LIBRARIES) | set(PROGRAMS) | {'testsupport'},
    'bench': set(LIBRARIES) | set(PROGRAMS) | {'testsupport'},
    'fuzz': set(LIBRARIES) | {'testsupport'},
}
for program in PROGRAMS:
    MAY_USE[program] = set(LIBRARIES) | {program}

# The rooms of a folder and which rooms of the same folder each may include; a folder's own name
# stands for the files directly in it (platform/ has none: all its files are in rooms). Its tests/
# may use every room, and a sub-folder that is a layer of its own (gui/host/) is no room; any other
# sub-folder of these folders must be named here, so that no new room goes unchecked.
ROOMS = {
    # The shared basics on top (texts, services, screens) serve every room; controls are built
    # on them, the windows on the controls, the input fields may show a message or a chooser, and
    # the PDF and mail windows are made of all of these. The application object the programs start
    # stands on the basics and sends what a handler throws to the exception report.
    'gui': {'gui'},
    'gui/controls': {'gui', 'gui/controls'},
    'gui/dialogs': {'gui', 'gui/controls', 'gui/dialogs'},
    'gui/fields': {'gui', 'gui/controls', 'gui/dialogs', 'gui/fields'},
    'gui/pdf': {'gui', 'gui/controls', 'gui/dialogs', 'gui/fields', 'gui/pdf'},
    'gui/mail': {'gui', 'gui/controls', 'gui/dialogs', 'gui/fields', 'gui/mail'},
    'gui/app': {'gui', 'gui/controls', 'gui/dialogs', 'gui/app'},
    # The job and its page engine on top use the rooms below them: the print data read and
    # prepared, the pictures and codes that stamps are drawn from, the box-drawing characters and
    # the host. The stamp commands draw on the page engine, which calls them through the
    # declarations it keeps on top (engine/PageStamps.h); the device output and the PDF delivery
    # work for a job. These three stand above it.
    'engine/input': {'engine/input'},
    'engine/pictures': {'engine/pictures'},
    'engine/semigraphics': {'engine/semigraphics'},
    'engine/host': {'engine/host'},
    'engine': {'engine', 'engine/input', 'engine/pictures', 'engine/semigraphics', 'engine/host'},
    'engine/stamps': {'engine', 'engine/input', 'engine/pictures', 'engine/semigraphics', 'engine/host',
                      'engine/stamps'},
    'engine/delivery': {'engine', 'engine/input', 'engine/pictures', 'engine/semigraphics', 'engine/host',
                        'engine/delivery'},
    'engine/output': {'engine', 'engine/input', 'engine/pictures', 'engine/semigraphics', 'engine/host',
                      'engine/delivery', 'engine/output'},
    # The writer's shared types on top; the output file with its stream stages and encryption
    # under the fonts, the document and pages on both and on the picture codecs, and the metafile
    # reader on the document.
    'pdfwriter': {'pdfwriter'},
    'pdfwriter/streams': {'pdfwriter', 'pdfwriter/streams'},
    'pdfwriter/images': {'pdfwriter', 'pdfwriter/images'},
    'pdfwriter/fonts': {'pdfwriter', 'pdfwriter/streams', 'pdfwriter/fonts'},
    'pdfwriter/document': {'pdfwriter', 'pdfwriter/streams', 'pdfwriter/fonts', 'pdfwriter/images',
                           'pdfwriter/document'},
    'pdfwriter/metafile': {'pdfwriter', 'pdfwriter/streams', 'pdfwriter/fonts', 'pdfwriter/images',
                           'pdfwriter/document', 'pdfwriter/metafile'},
    # Six topics side by side: the canvas and metafiles measure text with the fonts, and the spool
    # files' readiness, claims and job journal use the printers and the per-user runtime folder.
    'platform/fonts': {'platform/fonts'},
    'platform/metafile': {'platform/fonts', 'platform/metafile'},
    'platform/printing': {'platform/printing'},
    'platform/messages': {'platform/messages'},
    'platform/spool': {'platform/printing', 'platform/messages', 'platform/spool'},
    'platform/mail': {'platform/mail'},
    # The errors, formats and numbers on top serve every room; the drawing types use the text's
    # character classes; the trust in files (who may change them, the one walk of a path) the
    # text; the files the trust, the process the files, and the ini-file class stores values of
    # all of them.
    'base': {'base'},
    'base/text': {'base', 'base/text'},
    'base/drawing': {'base', 'base/text', 'base/drawing'},
    'base/trust': {'base', 'base/text', 'base/trust'},
    'base/files': {'base', 'base/text', 'base/trust', 'base/files'},
    'base/process': {'base', 'base/text', 'base/trust', 'base/files', 'base/process'},
    'base/ini': {'base', 'base/text', 'base/drawing', 'base/trust', 'base/files', 'base/ini'},
}


def room_of(rel):
    """The room of a file or header path, None outside the rooms."""
    folder = rel.rsplit('/', 1)[0] if '/' in rel else ''
    return folder if folder in ROOMS else None


def outside_the_rooms(rel):
    """The folder of a file of a folder with rooms that is none of them, else None."""
    folder = rel.rsplit('/', 1)[0]
    top = folder.split('/')[0]
    if top not in {k.split('/')[0] for k in ROOMS} or '/tests/' in '/' + rel or rule_key(rel, MAY_USE) != top:
        return None
    return None if folder in ROOMS else folder


def room_against_arrows(rel, header):
    """True when a file of one room includes a header of a room of the same folder that it may not
    use."""
    mine, theirs = room_of(rel), room_of(header)
    if not mine or not theirs or mine.split('/')[0] != theirs.split('/')[0]:
        return False
    return theirs not in ROOMS[mine]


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
                stray = outside_the_rooms(rel)
                if stray:
                    problems.append(f'{rel}: {stray}/ is not a room of its folder (see ROOMS in tools/check_layers.py)')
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
                        elif room_against_arrows(rel, header):
                            problems.append(f'{rel}:{number}: {room_of(rel)}/ may not include {header}')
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
