#!/usr/bin/python3
"""A throwaway SMTP server for the mail tests, on a free loopback port.

Runs aiosmtpd's SMTP protocol on 127.0.0.1, port chosen by the system, and
prints "PORT <n>" on standard output once it listens. It stops on SIGTERM.

Options:
  --out DIR              where each message and event is saved
  --tls-cert F --tls-key K  offer STARTTLS with this certificate
  --user U --password P  accept AUTH LOGIN with these credentials
  --auth-require-tls 0|1 refuse AUTH before STARTTLS (default 1)

Saved in DIR:
  events.jsonl  one JSON object per line: {"peer": port, "event": "connect" |
                "ehlo" | "starttls" | "auth" | "quit", "tls": bool, "ok": bool}
  msg-N.json    one per message: mail_from, rcpt_tos, peer, headers (name and
                raw value in order), subject (decoded), body (the text part
                decoded), attachments ([{"filename", "file"}]) and raw (the
                file holding the message's raw bytes)
"""

import argparse
import asyncio
import email
import email.header
import email.policy
import json
import os
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, out):
        self.out = out
        self.count = 0

    def event(self, session, name, ok=True):
        peer = session.peer[1] if session and session.peer else 0
        tls = bool(session and session.ssl)
        with open(os.path.join(self.out, "events.jsonl"), "a") as f:
            f.write(json.dumps({"peer": peer, "event": name, "tls": tls, "ok": ok}) + "\n")

    def message(self, session, envelope):
        self.count += 1
        n = self.count
        raw = envelope.original_content or envelope.content
        raw_path = os.path.join(self.out, "msg-%d.eml" % n)
        with open(raw_path, "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw, policy=email.policy.compat32)
        subject = msg.get("Subject", "")
        subject = str(email.header.make_header(email.header.decode_header(subject))) if subject else ""
        body = ""
        attachments = []
        for i, part in enumerate(msg.walk()):
            if part.is_multipart():
                continue
            filename = part.get_filename()
            payload = part.get_payload(decode=True) or b""
            if filename:
                filename = str(email.header.make_header(email.header.decode_header(filename)))
                path = os.path.join(self.out, "msg-%d-part-%d.bin" % (n, i))
                with open(path, "wb") as f:
                    f.write(payload)
                attachments.append({"filename": filename, "file": path})
            elif part.get_content_type() == "text/plain":
                body += payload.decode(part.get_content_charset() or "ascii")
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "peer": session.peer[1],
            "tls": bool(session.ssl),
            "headers": [[k, v] for k, v in msg.items()],
            "subject": subject,
            "body": body,
            "attachments": attachments,
            "raw": raw_path,
        }
        tmp = os.path.join(self.out, "msg-%d.tmp" % n)
        with open(tmp, "w") as f:
            json.dump(record, f)
        os.rename(tmp, os.path.join(self.out, "msg-%d.json" % n))


class Handler:
    def __init__(self, recorder):
        self.recorder = recorder

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        self.recorder.event(session, "ehlo")
        return responses

    def handle_STARTTLS(self, server, session, envelope):
        self.recorder.event(session, "starttls")
        return True

    async def handle_DATA(self, server, session, envelope):
        self.recorder.message(session, envelope)
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        self.recorder.event(session, "quit")
        return "221 Bye"


class Sink(SMTP):
    def __init__(self, recorder, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.recorder = recorder

    def connection_made(self, transport):
        first = self.transport is None
        super().connection_made(transport)
        if first:
            self.recorder.event(self.session, "connect")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--tls-cert")
    p.add_argument("--tls-key")
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--auth-require-tls", type=int, default=1)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    recorder = Recorder(a.out)

    tls_context = None
    if a.tls_cert:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(a.tls_cert, a.tls_key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and a.user is not None
              and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password)
        recorder.event(session, "auth", ok)
        return AuthResult(success=ok, handled=False)

    kwargs = dict(tls_context=tls_context, require_starttls=False,
                  auth_require_tls=bool(a.auth_require_tls), hostname="sink.test")
    if a.user is not None:
        kwargs["authenticator"] = authenticator
    else:
        kwargs["auth_exclude_mechanism"] = ["LOGIN", "PLAIN"]

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler(recorder)
    server = loop.run_until_complete(
        loop.create_server(lambda: Sink(recorder, handler, loop=loop, **kwargs), host="127.0.0.1", port=0))
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.close()


if __name__ == "__main__":
    main()
