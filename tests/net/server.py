"""The test servers of the net tests: a raw HTTP/1.0 server on 127.0.0.1 that serves the site
fixture and the hostile replies the client must survive, acts as a proxy (absolute request
targets and CONNECT tunnels), and the same handler behind TLS with a certificate made by
openssl req. Nothing here follows the HTTP library's own reply logic: every byte sent is
written by hand."""
import http.server
import os
import random
import select
import signal
import socket
import socketserver
import ssl
import subprocess
import threading
import time


class State:
    """What the handlers share with the harness."""

    def __init__(self, sitedir, workdir):
        self.sitedir = sitedir
        self.workdir = workdir
        self.child_pid = None       # dorir-wx, for the Break case
        self.last_connect = b""     # the last CONNECT request the proxy received
        self.ports = {}


def reply(wfile, status, headers, body):
    head = status + "\r\n" + "".join(h + "\r\n" for h in headers) + "\r\n"
    wfile.write(head.encode("latin-1") + body)


def wait_for_close(conn, seconds):
    """Keeps a connection silent until the peer closes it or seconds pass; the time waited."""
    start = time.time()
    while time.time() - start < seconds:
        r, _, _ = select.select([conn], [], [], 0.1)
        if r:
            try:
                if not conn.recv(1024):
                    break
            except OSError:
                break
    return time.time() - start


class Handler(socketserver.StreamRequestHandler):
    state = None  # set per server

    def read_request(self):
        lines = []
        while True:
            line = self.rfile.readline(65536)
            if not line:
                return None
            lines.append(line)
            if line in (b"\r\n", b"\n"):
                return lines

    def handle(self):
        st = self.state
        lines = self.read_request()
        if not lines:
            return
        first = lines[0].decode("latin-1").rstrip("\r\n")
        parts = first.split(" ")
        if parts[0] == "CONNECT":
            return self.tunnel(parts[1], b"".join(lines))
        target = parts[1] if len(parts) > 1 else "/"
        if target.startswith("http://"):
            target = "/" + target.split("/", 3)[3] if target.count("/") >= 3 else "/"
        self.serve(target, b"".join(lines))

    def tunnel(self, hostport, request):
        self.state.last_connect = request
        host, port = hostport.rsplit(":", 1)
        try:
            up = socket.create_connection((host, int(port)))
        except OSError:
            reply(self.wfile, "HTTP/1.0 502 Bad Gateway", [], b"")
            return
        self.wfile.write(b"HTTP/1.0 200 Connection established\r\n\r\n")
        self.wfile.flush()
        conn = self.connection
        socks = [conn, up]
        while True:
            r, _, _ = select.select(socks, [], [], 30)
            if not r:
                break
            for s in r:
                data = s.recv(65536)
                if not data:
                    up.close()
                    return
                (up if s is conn else conn).sendall(data)

    def serve(self, path, request):
        st = self.state
        w = self.wfile
        if path == "/echo":
            body = request.replace(b"\r\n", b"\n")
            reply(w, "HTTP/1.0 200 OK", ["Content-Length: %d" % len(body)], body)
        elif path == "/lastconnect":
            body = st.last_connect.replace(b"\r\n", b"\n")
            reply(w, "HTTP/1.0 200 OK", ["Content-Length: %d" % len(body)], body)
        elif path.startswith("/status/"):
            code = path.split("/")[2]
            reply(w, "HTTP/1.0 %s Whatever" % code, ["Content-Length: 10"], b"error page")
        elif path == "/badstatus":
            reply(w, "HTTP/1.0 abc OK", [], b"body")
        elif path == "/noreason404":
            w.write(b"HTTP/1.0 404\r\n\r\nerror page")
        elif path == "/status100":
            reply(w, "HTTP/1.0 100 Continue", [], b"body")
        elif path.startswith("/redirect/"):
            code = path.split("/")[2]
            headers = [] if code.endswith("nl") else ["Location: http://Example.COM/New/Place"]
            reply(w, "HTTP/1.0 %s Moved" % code[:3], headers, b"")
        elif path == "/short":
            reply(w, "HTTP/1.0 200 OK", ["Content-Length: 1000"], b"0123456789")
        elif path == "/nolength":
            reply(w, "HTTP/1.0 200 OK", [], b"no length\n")
        elif path == "/longheader":
            reply(w, "HTTP/1.0 200 OK", ["X-Long: " + "x" * 3000], b"body")
        elif path == "/header2046":
            # a header line of 2046 characters with its newline (CR LF counts as one)
            reply(w, "HTTP/1.0 200 OK", ["X-Long: " + "y" * (2045 - 8)], b"fits\n")
        elif path == "/mute":
            waited = wait_for_close(self.connection, 60)
            with open(os.path.join(st.workdir, "mute.txt"), "w") as f:
                f.write("%.2f\n" % waited)
        elif path == "/break":
            if st.child_pid:
                os.kill(st.child_pid, signal.SIGINT)
            wait_for_close(self.connection, 60)
        elif path.startswith("/endless/"):
            w.write(b"HTTP/1.0 200 OK\r\n\r\n")
            try:
                n = 0
                while True:
                    w.write(b"p pkg%d endless entry %d\n" % (n, n))
                    n += 1
            except OSError:
                pass
        elif path == "/binary/dorir.toc":
            body = bytes(range(256)) * 64 + b"\np after binary\n"
            reply(w, "HTTP/1.0 200 OK", ["Content-Length: %d" % len(body)], body)
        elif path == "/longline/dorir.toc":
            body = b"d " + b"L" * 100000 + b"\np after longline\n"
            reply(w, "HTTP/1.0 200 OK", ["Content-Length: %d" % len(body)], body)
        elif "/websee.cgi?" in path:
            # the search script: the reply held under search/ for the keywords, nothing for
            # "none", else the request it received
            query = path.split("?", 1)[1]
            keys = dict(p.split("=", 1) for p in query.split("&") if "=" in p).get("k", "")
            canned = os.path.join(st.sitedir, "search", keys.replace("/", "_"))
            if os.path.isfile(canned):
                body = open(canned, "rb").read()
            elif keys == "none":
                body = b""
            else:
                body = ("request " + query + "\n").encode("latin-1")
            reply(w, "HTTP/1.0 200 OK", ["Content-Length: %d" % len(body)], body)
        elif path.startswith("/loop/"):
            reply(w, "HTTP/1.0 302 Found", ["Location: http://127.0.0.1:%d%s" % (st.ports["http"], path)], b"")
        else:
            local = os.path.normpath(os.path.join(st.sitedir, path.lstrip("/")))
            if local.startswith(st.sitedir) and os.path.isfile(local):
                with open(local, "rb") as f:
                    body = f.read()
                reply(w, "HTTP/1.0 200 OK", ["Content-Length: %d" % len(body)], body)
            else:
                reply(w, "HTTP/1.0 404 Not Found", ["Content-Length: 9"], b"not found")
        try:
            w.flush()
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class TLSServer(Server):
    def __init__(self, addr, handler, context):
        super().__init__(addr, handler)
        self.context = context

    def get_request(self):
        sock, addr = self.socket.accept()
        try:
            return self.context.wrap_socket(sock, server_side=True), addr
        except (ssl.SSLError, OSError):
            sock.close()
            raise


def make_cert(dirname, name, san):
    key = os.path.join(dirname, name + ".key")
    crt = os.path.join(dirname, name + ".crt")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt,
                    "-days", "2", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + san],
                   check=True, capture_output=True)
    return crt, key


def start(sitedir, workdir):
    """Starts the plain, TLS and wrong-name TLS servers; returns the shared state (ports in
    state.ports, the certificate bundle in state.bundle)."""
    st = State(os.path.realpath(sitedir), workdir)
    handler = type("H", (Handler,), {"state": st})
    plain = None
    # The plain server is also the proxy, whose port the settings take only up to 32000.
    for port in random.sample(range(20000, 32000), 200):
        try:
            plain = Server(("127.0.0.1", port), handler)
            break
        except OSError:
            continue
    st.ports["http"] = plain.server_address[1]
    certdir = os.path.join(workdir, "certs")
    os.makedirs(certdir, exist_ok=True)
    good = make_cert(certdir, "good", "IP:127.0.0.1")
    bad = make_cert(certdir, "wrongname", "DNS:wrong.example")
    st.bundle = os.path.join(certdir, "bundle.pem")
    with open(st.bundle, "w") as out:
        for crt in (good[0], bad[0]):
            out.write(open(crt).read())
    servers = [plain]
    for key, (crt, k) in (("tls", good), ("badtls", bad)):
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(crt, k)
        s = TLSServer(("127.0.0.1", 0), handler, ctx)
        st.ports[key] = s.server_address[1]
        servers.append(s)
    for s in servers:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    st.servers = servers
    return st
