#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (aiosmtpd).

    loopback_smtp.py FOLDER [--cert C --key K] [--user U --password P] [--implicit-tls]
                            [--no-starttls] [--refuse ADDR]... [--refuse-sender]

Listens on 127.0.0.1 at a free port and prints the port on standard output. With a certificate it
offers STARTTLS and requires it before AUTH and MAIL (or speaks TLS from the first byte with
--implicit-tls); with a user it requires AUTH. Each accepted message is written as FOLDER/N.eml
with FOLDER/N.json beside it (the envelope: sender, recipients, the user that logged in).
"""
import argparse
import asyncio
import json
import os
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.args.refuse_sender:
            return '553 5.7.1 <%s>: Sender address rejected: not owned by user' % address
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return '250 OK'

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.args.refuse:
            return '550 5.1.1 <%s>: Recipient address rejected: User unknown' % address
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.args.folder, str(self.count))
        with open(stem + '.eml', 'wb') as f:
            f.write(envelope.original_content)
        with open(stem + '.json', 'w') as f:
            json.dump({'from': envelope.mail_from, 'rcpt': envelope.rcpt_tos,
                       'login': session.auth_data.login.decode() if session.auth_data else None,
                       'tls': session.ssl is not None}, f)
        return '250 2.0.0 Ok: queued'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--user')
    parser.add_argument('--password')
    parser.add_argument('--implicit-tls', action='store_true')
    parser.add_argument('--no-starttls', action='store_true')
    parser.add_argument('--refuse', action='append', default=[])
    parser.add_argument('--refuse-sender', action='store_true')
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    handler = Handler(args)
    starttls = context is not None and not args.implicit_tls and not args.no_starttls

    def factory():
        kwargs = dict(hostname='mail.test', decode_data=False)
        if starttls:
            kwargs.update(tls_context=context, require_starttls=True)
        if args.user:
            # With TLS from the first byte the server does not know it speaks TLS: AUTH is offered
            # at once.
            kwargs.update(authenticator=authenticator, auth_required=True,
                          auth_require_tls=starttls)
        return SMTP(handler, **kwargs)

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(('127.0.0.1', 0))
    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(
        factory, sock=sock, ssl=context if args.implicit_tls else None))
    print(sock.getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == '__main__':
    main()
