"""SMTP peer for the mail tests: an aiosmtpd server on 127.0.0.1 with AUTH.

Usage: smtpserver.py MODE USER PASSWORD [CERT KEY]
MODE is "plain", "starttls" or "tls" (TLS from the first byte).
Writes one JSON object per line to stdout: first {"event": "ready", "port": N},
then one per EHLO, AUTH attempt and accepted mail. Runs until stdin closes.
"""
import json
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


class Handler:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        tls = session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None
        out({"event": "ehlo", "tls": tls})
        return responses

    async def handle_DATA(self, server, session, envelope):
        out({
            "event": "mail",
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "data": envelope.original_content.decode("latin-1"),
        })
        return "250 OK queued"


def main():
    mode, user, password = sys.argv[1:4]
    context = None
    if mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[4], sys.argv[5])

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode("latin-1")
              and auth_data.password == password.encode("latin-1"))
        out({"event": "auth", "mechanism": mechanism, "ok": ok})
        return AuthResult(success=ok)

    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()

    kwargs = dict(hostname="127.0.0.1", port=port, authenticator=authenticator,
                  auth_require_tls=False)
    if mode == "starttls":
        kwargs.update(tls_context=context, require_starttls=True)
    elif mode == "tls":
        kwargs.update(ssl_context=context)
    controller = Controller(Handler(), **kwargs)
    controller.start()
    out({"event": "ready", "port": port})
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
