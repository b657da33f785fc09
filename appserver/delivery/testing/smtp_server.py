"""A loopback SMTP server for the sender's tests and benchmark (aiosmtpd).

usage: smtp_server.py PORT FOLDER

Writes FOLDER/ready once it listens. Each mail's behaviour is read from FOLDER/mode when the
mail's data arrives: "ok" (the default) decodes the mail with Python's own e-mail parser and
writes FOLDER/mail-N.json (message id, decoded subject, recipient name and address, text and
attachments as hexadecimal); "count" only counts (FOLDER/count); "refuse" answers 550; "drop"
closes the connection without an answer.
"""
import email
import email.policy
import json
import os
import sys
import threading

from aiosmtpd.controller import Controller

PORT, FOLDER = int(sys.argv[1]), sys.argv[2]
LOCK = threading.Lock()
COUNT = [0]


def mode():
    try:
        with open(os.path.join(FOLDER, "mode")) as f:
            return f.read().strip() or "ok"
    except OSError:
        return "ok"


def write(name, text):
    tmp = os.path.join(FOLDER, name + ".tmp")
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, os.path.join(FOLDER, name))


class Handler:
    async def handle_DATA(self, server, session, envelope):
        m = mode()
        if m == "refuse":
            return "550 5.7.1 Refused by the test server"
        if m == "drop":
            session.transport.close()
            return "421 closing"
        with LOCK:
            COUNT[0] += 1
            n = COUNT[0]
        if m == "count":
            write("count", str(n))
            return "250 OK"
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        text, attachments = "", []
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                attachments.append({"name": part.get_filename(),
                                    "hex": part.get_payload(decode=True).hex()})
            elif part.get_content_type() == "text/plain":
                text = part.get_content()
        to = msg["To"].addresses[0]
        record = {"rcpt": envelope.rcpt_tos, "mail_from": envelope.mail_from,
                  "message_id": msg["Message-ID"], "subject": str(msg["Subject"]),
                  "to_name": to.display_name, "to_address": to.addr_spec,
                  "text": text, "attachments": attachments}
        write("mail-%d.json" % n, json.dumps(record, ensure_ascii=False))
        return "250 OK"


controller = Controller(Handler(), hostname="127.0.0.1", port=PORT)
controller.start()
write("ready", "1")
try:
    threading.Event().wait()
finally:
    controller.stop()
