"""A dovecot of the caller's own: its config, port and passwd-file user
("group", password "secret") in a scratch folder, a certificate made for the
run, Maildir++ storage; started as an ordinary user (nobody when the caller
is root, as dovecot's login process refuses root) and stopped by stop().
Used by the reader's IMAP test and its benchmark."""
import os
import pwd
import shutil
import socket
import subprocess
import time

DOVECOT = "/usr/sbin/dovecot"


def available():
    return os.path.exists(DOVECOT) and shutil.which("openssl") is not None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def certificate(folder, name):
    key, cert = os.path.join(folder, name + ".key"), os.path.join(folder, name + ".pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                    "subjectAltName=DNS:localhost,IP:127.0.0.1"], check=True,
                   capture_output=True, timeout=60)
    return key, cert


class LocalDovecot:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(os.path.join(folder, "run"))
        self.key, self.cert = certificate(folder, "server")
        self.maildir = os.path.join(folder, "mail", "group")
        self.port, self.plain_port = free_port(), free_port()
        self.user = (pwd.getpwuid(os.getuid()) if os.getuid() != 0
                     else pwd.getpwnam("nobody"))
        self.config = os.path.join(folder, "dovecot.conf")
        self.start = []

    def folder_path(self, name):
        """The Maildir of folder `name` ("" for INBOX), made."""
        path = os.path.join(self.maildir, "." + name if name else "")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(path, sub), exist_ok=True)
        return path

    def run(self):
        group = subprocess.run(["id", "-gn", self.user.pw_name], capture_output=True,
                               text=True, check=True).stdout.strip()
        server = self.folder
        with open(os.path.join(server, "passwd"), "w") as f:
            f.write("group:{PLAIN}secret::::::\n")
        with open(self.config, "w") as f:
            f.write(f"""base_dir = {server}/run
state_dir = {server}/run
log_path = {server}/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = required
ssl_cert = <{self.cert}
ssl_key = <{self.key}
default_internal_user = {self.user.pw_name}
default_login_user = {self.user.pw_name}
default_internal_group = {group}
mail_location = maildir:{server}/mail/%u
passdb {{
  driver = passwd-file
  args = {server}/passwd
}}
userdb {{
  driver = static
  args = uid={self.user.pw_uid} gid={self.user.pw_gid} home={server}/mail/%u
}}
service imap-login {{
  chroot =
  inet_listener imap {{
    port = {self.plain_port}
  }}
  inet_listener imaps {{
    port = {self.port}
    ssl = yes
  }}
}}
service anvil {{
  chroot =
}}
""")
        if os.getuid() == 0:
            for root, dirs, files in os.walk(server):
                for name in dirs + files:
                    os.chown(os.path.join(root, name), self.user.pw_uid, self.user.pw_gid)
            os.chown(server, self.user.pw_uid, self.user.pw_gid)
            parent = os.path.dirname(server)
            os.chmod(parent, os.stat(parent).st_mode | 0o755)
            self.start = ["setpriv", f"--reuid={self.user.pw_uid}",
                          f"--regid={self.user.pw_gid}", "--clear-groups"]
        subprocess.run(self.start + ["env", f"HOME={server}", DOVECOT, "-c", self.config],
                       check=True, timeout=30, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):  # bounded: 10 s for it to listen
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("dovecot did not start: see " + os.path.join(server, "dovecot.log"))

    def stop(self):
        subprocess.run(self.start + [DOVECOT, "-c", self.config, "stop"], timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
