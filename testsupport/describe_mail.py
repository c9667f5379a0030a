#!/usr/bin/python3
"""Describes a mail as Python's email package reads it, one fact a line:

    subject: <decoded subject>
    to: <decoded To header>
    from: <decoded From header>
    headers: <the header names in order>
    structure: <content types, nested parts in brackets>
    body: <the text part decoded, line breaks as \\n>
    attachment: <file name> <sha256 of the decoded bytes>
    defects: <the parser's complaints, if any>
"""
import hashlib
import sys
from email import policy
from email.parser import BytesParser


def structure(part):
    if part.is_multipart():
        return part.get_content_type() + '[' + ' '.join(structure(p) for p in part.iter_parts()) + ']'
    return part.get_content_type()


def main():
    with open(sys.argv[1], 'rb') as f:
        message = BytesParser(policy=policy.default).parse(f)
    print('subject:', message['subject'])
    print('to:', message['to'])
    print('from:', message['from'])
    print('headers:', ' '.join(message.keys()))
    print('structure:', structure(message))
    defects = list(message.defects)
    for part in message.walk():
        defects += part.defects
        if part.get_content_disposition() == 'attachment':
            print('attachment:', part.get_filename(), hashlib.sha256(part.get_content()).hexdigest())
        elif part.get_content_type() == 'text/plain':
            print('body:', part.get_content().replace('\r\n', '\n').replace('\n', '\\n'))
    if defects:
        print('defects:', defects)


main()
