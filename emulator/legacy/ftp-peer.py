#!/usr/bin/python3
"""FTP server beside the emulated old controller, for the tests.

Serves one account whose home is the given folder on a loopback address;
writes the chosen port to a file once it listens and logs each command line
(PASS masked) to a journal. Stopped with SIGTERM.

usage: ftp-peer.py ADDRESS PORT_FILE FOLDER USER PASSWORD JOURNAL
"""
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    address, port_file, folder, user, password, journal_path = sys.argv[1:7]
    if not address.startswith("127."):
        sys.exit("ftp-peer: only loopback addresses")
    journal = open(journal_path, "a", buffering=1)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            journal.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmw")
    Handler.authorizer = authorizer
    server = FTPServer((address, 0), Handler)
    port = server.socket.getsockname()[1]
    with open(port_file + ".new", "w") as f:
        f.write("%d\n" % port)
    import os
    os.rename(port_file + ".new", port_file)
    signal.signal(signal.SIGTERM, lambda *_: server.close_all())
    try:
        server.serve_forever(handle_exit=False)
    except (KeyboardInterrupt, OSError, ValueError):
        pass


if __name__ == "__main__":
    main()
