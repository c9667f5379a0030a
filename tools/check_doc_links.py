#!/usr/bin/env python3
"""Checks the relative links of the README and of the manual in docs/.

    check_doc_links.py [--root DIR]

Reads DIR/README.md and every .md file below DIR/docs/. Each link or picture whose target is not
an address (http:, https:, mailto:) must name a file or folder that exists, relative to the file
that links; a "#heading" part must name a heading of the Markdown file it points to, spelled as
GitHub spells its anchors: lower case, blanks turned into "-", punctuation dropped, letters of
every script (Czech ones among them) kept, and "-1", "-2" ... after a heading that stands twice.
Links inside code (fenced blocks and `spans`) are no links. Prints one line per broken link,
"file:line: message", and exits with 1 when there is any.
"""
import argparse
import os
import re
import sys
import unicodedata

LINK = re.compile(r'!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
HEADING = re.compile(r'^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$')
FENCE = re.compile(r'^ {0,3}(```|~~~)')
CODE_SPAN = re.compile(r'(`+)((?:[^\n]|\n(?!\n))+?)\1')
ADDRESS = re.compile(r'^[a-zA-Z][a-zA-Z0-9+.-]*:')


def prose_lines(text):
    """The lines of a Markdown text with their numbers, fenced code blocks left out."""
    fence = None
    for number, line in enumerate(text.split('\n'), 1):
        match = FENCE.match(line)
        if match:
            if fence is None:
                fence = match.group(1)
            elif match.group(1) == fence:
                fence = None
            continue
        if fence is None:
            yield number, line


def prose(text):
    """A Markdown text with its code (fenced blocks, spans) blanked out, its line numbers kept."""
    lines = [''] * (text.count('\n') + 1)
    for number, line in prose_lines(text):
        lines[number - 1:number] = [line]
    kept = '\n'.join(lines)
    return CODE_SPAN.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), kept)


def anchor(heading):
    """The anchor GitHub gives a heading's text."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', text)
    kept = []
    for char in text.lower():
        if char in ' -_' or unicodedata.category(char)[0] in 'LMN':
            kept.append(char)
    return ''.join(kept).replace(' ', '-')


def anchors(path):
    """Every anchor of the headings of a Markdown file."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    found, seen = set(), {}
    for _, line in prose_lines(text):
        match = HEADING.match(line)
        if not match:
            continue
        name = anchor(match.group(2))
        count = seen.get(name, 0)
        seen[name] = count + 1
        found.add(name if count == 0 else f'{name}-{count}')
    return found


def check(path, root, cache):
    """The broken links of one Markdown file, as "file:line: message" lines."""
    with open(path, encoding='utf-8') as f:
        text = prose(f.read())
    shown = os.path.relpath(path, root)
    problems = []
    for match in LINK.finditer(text):
        target = match.group(1)
        if ADDRESS.match(target):
            continue
        where = f'{shown}:{text.count(chr(10), 0, match.start()) + 1}: {target}'
        name, _, fragment = target.partition('#')
        linked = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
        if not os.path.exists(linked):
            problems.append(f'{where}: no file {os.path.relpath(linked, root)}')
        elif fragment and (os.path.isdir(linked) or not linked.endswith('.md')):
            problems.append(f'{where}: a heading in a file that has none')
        elif fragment:
            if linked not in cache:
                cache[linked] = anchors(linked)
            if fragment not in cache[linked]:
                problems.append(f'{where}: no heading #{fragment} in {os.path.relpath(linked, root)}')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    root = os.path.abspath(parser.parse_args().root)
    files = [os.path.join(root, 'README.md')]
    for folder, _, names in sorted(os.walk(os.path.join(root, 'docs'))):
        files += [os.path.join(folder, n) for n in sorted(names) if n.endswith('.md')]
    cache, problems = {}, []
    for path in files:
        if os.path.exists(path):
            problems += check(path, root, cache)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
