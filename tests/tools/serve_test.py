"""The HTTP interface of `tagdeck serve`, against a real server on a free port.

Usage: python3 serve_test.py PATH-TO-TAGDECK
"""
import gzip
import http.client
import itertools
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

TAGDECK = None


def mp3_bytes(size=3000):
    """MPEG-1 layer 3 frames at 128 kbit/s, 44.1 kHz: enough for the control to read."""
    frame = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)
    return (frame * (size // len(frame) + 1))[:size]


def wav_bytes(before_format=b""):
    """PCM WAV, 8000 Hz, mono, 8 bits: two seconds by the file length less 1000 bytes, with
    other chunks before its "fmt " chunk."""
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 8000, 1, 8)
    data = b"data" + struct.pack("<I", 17000) + bytes(17000)
    rest = b"WAVE" + before_format + fmt + data
    return b"RIFF" + struct.pack("<I", len(rest)) + rest


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


# Stands in for xdg-open: notes what it was given and what the page it was given holds.
FAKE_OPENER = """#!%s
import json, os, stat, sys
page = sys.argv[1]
with open(page) as text:
    seen = {"argv": sys.argv, "environ": dict(os.environ), "page": text.read(),
            "mode": stat.S_IMODE(os.stat(page).st_mode), "folder_mode": stat.S_IMODE(os.stat(os.path.dirname(page)).st_mode)}
with open(os.environ["OPENED"] + ".part", "w") as out:
    json.dump(seen, out)
os.rename(os.environ["OPENED"] + ".part", os.environ["OPENED"])
""" % sys.executable


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.music = os.path.join(cls.scratch.name, "music")
        os.makedirs(os.path.join(cls.music, "sub"))
        for name in ("b.mp3", "a.mp3", "sub/c.MP3"):
            with open(os.path.join(cls.music, name), "wb") as out:
                out.write(mp3_bytes())
        with open(os.path.join(cls.music, "notes.txt"), "w") as out:
            out.write("not audio")
        cls.outside = os.path.join(cls.scratch.name, "outside.mp3")
        with open(cls.outside, "wb") as out:
            out.write(mp3_bytes())
        os.symlink(cls.outside, os.path.join(cls.music, "escape.mp3"))
        cls.server = subprocess.Popen([TAGDECK, "serve", "--no-open", cls.music], stdout=subprocess.PIPE, text=True)
        cls.address = cls.server.stdout.readline().strip()
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})", cls.address)
        if not match:
            cls.server.kill()
            raise AssertionError("unexpected first line: %r" % cls.address)
        cls.port, cls.token = int(match.group(1)), match.group(2)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stdout.close()
        cls.scratch.cleanup()

    def request(self, method, path, body=None, token=True, host=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        headers = {"Host": host or "127.0.0.1:%d" % self.port}
        if token:
            headers["X-TagDeck-Token"] = self.token
        try:
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def raw_request(self, head, pieces=()):
        """Sends the head and the pieces of a body while the server takes them; its status line."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=30) as connection:
            try:
                connection.sendall(head)
                for piece in pieces:
                    connection.sendall(piece)
            except (BrokenPipeError, ConnectionResetError):
                pass  # refused before the end of the body
            return connection.makefile("rb").readline()

    def head(self, method, path, *headers):
        lines = ["%s %s HTTP/1.1" % (method, path), "Host: 127.0.0.1:%d" % self.port, "X-TagDeck-Token: " + self.token]
        return ("\r\n".join(lines + list(headers)) + "\r\n\r\n").encode()

    def file_on_disk(self, name):
        with open(os.path.join(self.music, name), "rb") as data:
            return data.read()

    def test_the_first_line_is_the_address_with_a_fresh_token(self):
        self.assertTrue(self.address.endswith(self.token))

    def test_requests_without_the_token_or_from_another_host_are_refused(self):
        self.assertEqual(self.request("GET", "/api/files", token=False)[0], 403)
        self.assertEqual(self.request("GET", "/api/files?token=" + self.token, token=False)[0], 403)
        for host in ("evil.example:%d" % self.port, "127.0.0.1:1", "localhost"):
            self.assertEqual(self.request("GET", "/api/files", host=host)[0], 403, host)
        for host in ("localhost:%d" % self.port, "[::1]:%d" % self.port):
            self.assertEqual(self.request("GET", "/api/files", host=host)[0], 200, host)

    def test_the_page_comes_with_its_token_and_a_strict_policy(self):
        status, headers, body = self.request("GET", "/?token=" + self.token, token=False)
        self.assertEqual(status, 200)
        self.assertIn("default-src 'none'", headers["Content-Security-Policy"])
        self.assertNotIn("Access-Control-Allow-Origin", headers)
        self.assertIn(("/app.js?token=" + self.token).encode(), body)
        self.assertEqual(self.request("GET", "/app.js?token=" + self.token, token=False)[0], 200)
        self.assertEqual(self.request("GET", "/?token=wrong", token=False)[0], 403)

    def test_files_lists_every_mp3_and_wav_file_in_byte_order_with_its_version(self):
        status, headers, body = self.request("GET", "/api/files")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("application/x-ndjson"))
        records = [json.loads(line) for line in body.decode().splitlines()]
        self.assertEqual([r["file"] for r in records], ["a.mp3", "b.mp3", "sub/c.MP3"])
        self.assertEqual(list(records[0])[-1], "version")
        self.assertEqual(list(records[0])[1], "TAGv1Exists")

    def test_a_wav_file_with_a_chunk_before_its_format_is_listed_with_its_facts(self):
        path = os.path.join(self.music, "take.wav")
        with open(path, "wb") as out:
            out.write(wav_bytes(b"JUNK" + struct.pack("<I", 100000) + bytes(100000)))
        try:
            records = [json.loads(line) for line in self.request("GET", "/api/files")[2].decode().splitlines()]
        finally:
            os.remove(path)
        self.assertEqual([r["file"] for r in records], ["a.mp3", "b.mp3", "sub/c.MP3", "take.wav"])
        facts = ("WAVFrequency", "WAVChannels", "WAVBits", "WAVLenghtInSeconds")
        self.assertEqual([records[-1][name] for name in facts], [8000, 1, 8, 2])

    def test_a_folder_too_long_to_open_is_listed_by_its_path_and_reason(self):
        name = "n" * 200
        top = os.path.join(self.music, "deep")
        folder = os.open(self.music, os.O_RDONLY)
        try:
            for level in range(22):  # past the longest path the system takes
                os.mkdir("deep" if level == 0 else name, dir_fd=folder)
                inner = os.open("deep" if level == 0 else name, os.O_RDONLY, dir_fd=folder)
                os.close(folder)
                folder = inner
            os.close(folder)
            records = [json.loads(line) for line in self.request("GET", "/api/files")[2].decode().splitlines()]
        finally:
            shutil.rmtree(top)
        self.assertEqual(records[0], {"file": "deep/" + "/".join([name] * 21),
                                      "error": {"number": 75, "description": "File name too long"}})
        self.assertEqual([r["file"] for r in records[1:]], ["a.mp3", "b.mp3", "sub/c.MP3"])

    def test_paths_that_leave_the_folder_are_refused(self):
        for path in ("../outside.mp3", "/etc/passwd", "sub/../../outside.mp3", "escape.mp3"):
            self.assertEqual(self.request("GET", "/api/file?path=" + path)[0], 403, path)
        self.assertEqual(self.request("GET", "/api/file?path=missing.mp3")[0], 404)
        self.assertEqual(self.request("GET", "/api/file?path=notes.txt")[0], 404)
        status, _, body = self.request("GET", "/api/file?path=a.mp3")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["file"], "a.mp3")

    def test_apply_saves_reports_and_guards_against_changes_since_listing(self):
        listed = json.loads(self.request("GET", "/api/file?path=b.mp3")[2])
        body = "\n".join(json.dumps(r) for r in (
            {"file": "b.mp3", "version": listed["version"], "TAGv2Title": "From the page"},
            {"file": "sub/c.MP3", "version": "1-2-3.000000000", "TAGv2Title": "Stale"},
            {"file": "a.mp3", "TAGv2Tite": "Typo"},
        ))
        status, _, answer = self.request("POST", "/api/apply", body=body)
        self.assertEqual(status, 200)
        results = [json.loads(line) for line in answer.decode().splitlines()]
        self.assertTrue(results[0]["changed"])
        self.assertEqual(results[0]["record"]["TAGv2Title"], "From the page")
        self.assertNotEqual(results[0]["record"]["version"], listed["version"])
        self.assertEqual(results[1]["error"]["description"], "changed since it was listed")
        self.assertEqual(results[2]["file"], "a.mp3")
        self.assertEqual(results[2]["error"], {"number": -1, "description": "line 3: TAGv2Tite: unknown property (did you mean TAGv2Title?)"})
        self.assertEqual(self.file_on_disk("sub/c.MP3"), mp3_bytes())
        # The same again changes nothing.
        again = json.loads(self.request("POST", "/api/apply", body=json.dumps({"file": "b.mp3", "TAGv2Title": "From the page"}))[2])
        self.assertFalse(again["changed"])

    def test_a_save_that_fails_is_reported_and_leaves_the_file_as_it_was(self):
        # An old tag that cannot be read to its end: after "Old" a frame claims more than the tag holds.
        body = b"TIT2" + bytes([0, 0, 0, 4, 0, 0, 0]) + b"Old" + b"XYZ1" + bytes([0, 0, 0, 100, 0, 0]) + b"junk" + bytes(10)
        original = b"RE3\x03\x00\x00" + bytes([0, 0, 0, len(body)]) + body + mp3_bytes()
        path = os.path.join(self.music, "broken.mp3")
        with open(path, "wb") as out:
            out.write(original)
        try:
            inode = os.stat(path).st_ino
            answer = self.request("POST", "/api/apply", body=json.dumps({"file": "broken.mp3", "TAGv2Title": "New", "TAGv1Title": "New"}))[2]
            self.assertEqual(json.loads(answer), {"file": "broken.mp3", "error": {
                "number": 10, "description": "cannot replace broken.mp3: its RE3v2 tag cannot be read to its end (24 bytes would be lost)",
                "reason": "cannot replace broken.mp3: its RE3v2 tag cannot be read to its end (24 bytes would be lost)"}})
            self.assertEqual(self.file_on_disk("broken.mp3"), original)
            self.assertEqual(os.stat(path).st_ino, inode)
        finally:
            os.remove(path)

    def test_the_copy_buttons_follow_the_library_genre_rules(self):
        def copy(direction, values):
            status, _, answer = self.request("POST", "/api/copy", body=json.dumps({"direction": direction, "values": values}))
            self.assertEqual(status, 200)
            return json.loads(answer)

        # The page once copied no genre from RE3v1, and took "(N)" for any N.
        self.assertEqual(copy("v1-to-v2", {"TAGv1Title": "T", "TAGv1GenreIndex": 8}), {"TAGv2Title": "T", "TAGv2Genre": "Jazz"})
        self.assertEqual(copy("v1-to-v2", {"TAGv1GenreIndex": 200}), {})
        self.assertEqual(copy("v2-to-v1", {"TAGv2Genre": "(17)Rock"}), {"TAGv1GenreIndex": 17})
        self.assertEqual(copy("v2-to-v1", {"TAGv2Genre": "(200)"}), {})
        self.assertEqual(copy("v2-to-v1", {"TAGv2Genre": "synth pop"}), {"TAGv1GenreIndex": 147})
        self.assertEqual(self.request("POST", "/api/copy", body=json.dumps({"direction": "up", "values": {}}))[0], 400)

    def test_a_genre_in_a_record_goes_into_both_tags(self):
        answer = self.request("POST", "/api/apply", body=json.dumps({"file": "a.mp3", "genre": "8"}))[2]
        record = json.loads(answer)["record"]
        self.assertEqual((record["TAGv1GenreIndex"], record["TAGv2Genre"]), (8, "Jazz"))

    def test_apply_with_a_path_outside_changes_nothing(self):
        before = self.file_on_disk("a.mp3")
        body = json.dumps({"file": "a.mp3", "TAGv2Title": "x"}) + "\n" + json.dumps({"file": "../outside.mp3", "TAGv2Title": "x"})
        self.assertEqual(self.request("POST", "/api/apply", body=body)[0], 403)
        self.assertEqual(self.file_on_disk("a.mp3"), before)
        with open(self.outside, "rb") as data:
            self.assertEqual(data.read(), mp3_bytes())

    def test_apply_writes_mp3_files_only_and_follows_no_link(self):
        # The check before the saves passes a link to a folder inside; the save, which looks
        # each name up itself, follows no link, so a folder swapped for one is never entered.
        os.symlink("sub", os.path.join(self.music, "linked"))
        try:
            body = json.dumps({"file": "notes.txt", "TAGv2Title": "x"}) + "\n" + json.dumps({"file": "linked/c.MP3", "TAGv2Title": "x"})
            status, _, answer = self.request("POST", "/api/apply", body=body)
        finally:
            os.remove(os.path.join(self.music, "linked"))
        self.assertEqual(status, 200)
        results = [json.loads(line) for line in answer.decode().splitlines()]
        self.assertEqual(results[0], {"file": "notes.txt", "error": {"number": -1, "description": "not an MP3 or WAV file"}})
        self.assertIn("error", results[1])
        self.assertEqual(self.file_on_disk("notes.txt"), b"not audio")
        self.assertEqual(self.file_on_disk("sub/c.MP3"), mp3_bytes())

    def test_bodies_over_a_megabyte_are_refused(self):
        self.assertEqual(self.request("POST", "/api/apply", body=b"x" * (1024 * 1024 + 1))[0], 413)

    def test_a_chunked_body_is_counted_and_refused_past_a_megabyte(self):
        before = resident_kb(self.server.pid)
        chunk = b"10000\r\n" + b"x" * 0x10000 + b"\r\n"
        status = self.raw_request(self.head("POST", "/api/apply", "Transfer-Encoding: chunked"), itertools.repeat(chunk, 1024))
        self.assertTrue(status.startswith(b"HTTP/1.1 413"), status)
        # 64 MB were offered.
        self.assertLess(resident_kb(self.server.pid) - before, 16 * 1024)

    def test_a_compressed_body_is_refused_before_it_is_inflated(self):
        body = gzip.compress(b"\n" * (64 * 1024 * 1024))
        for path in ("/api/apply", "/api/copy"):
            head = self.head("POST", path, "Content-Encoding: gzip", "Content-Length: %d" % len(body))
            self.assertTrue(self.raw_request(head, [body]).startswith(b"HTTP/1.1 415"), path)

    def test_a_body_where_no_route_counts_it_is_refused_unread(self):
        head = self.head("PUT", "/api/apply", "Transfer-Encoding: chunked")
        self.assertTrue(self.raw_request(head).startswith(b"HTTP/1.1 405"))

    def test_slow_clients_leave_the_page_served(self):
        stop = threading.Event()
        connected = threading.Barrier(33)

        def dawdle():
            with socket.create_connection(("127.0.0.1", self.port), timeout=30) as connection:
                connection.sendall(b"GET /api/files HTTP/1.1\r\n")
                connected.wait()
                while not stop.wait(1):
                    connection.sendall(b"X-Slow: 1\r\n")

        slow = [threading.Thread(target=dawdle) for _ in range(32)]
        for thread in slow:
            thread.start()
        try:
            connected.wait()
            # The slow clients go on until this answers, or it times out.
            self.assertEqual(self.request("GET", "/api/files")[0], 200)
        finally:
            stop.set()
            for thread in slow:
                thread.join()

    def test_the_browser_is_sent_to_the_address_by_a_private_page(self):
        for runtime_folder in (True, False):
            with self.subTest(runtime_folder=runtime_folder):
                self.check_browser_opening(runtime_folder)

    def check_browser_opening(self, runtime_folder):
        scratch = tempfile.mkdtemp(dir=self.scratch.name)
        opener = os.path.join(scratch, "xdg-open")
        with open(opener, "w") as out:
            out.write(FAKE_OPENER)
        os.chmod(opener, 0o755)
        opened = os.path.join(scratch, "opened.json")
        environment = dict(os.environ, PATH=scratch + os.pathsep + os.environ["PATH"], DISPLAY=":99", OPENED=opened, TMPDIR=scratch)
        environment.pop("XDG_RUNTIME_DIR", None)
        if runtime_folder:
            environment["XDG_RUNTIME_DIR"] = os.path.join(scratch, "run")
            os.mkdir(environment["XDG_RUNTIME_DIR"], 0o700)
        server = subprocess.Popen([TAGDECK, "serve", self.music], stdout=subprocess.PIPE, text=True, env=environment)
        try:
            address = server.stdout.readline().strip()
            token = address.rpartition("=")[2]
            self.assertEqual(len(token), 32)
            for _ in range(300):
                if os.path.exists(opened):
                    break
                time.sleep(0.1)
            with open(opened) as seen_file:
                seen = json.load(seen_file)
            for proc in ("cmdline", "environ"):
                with open("/proc/%d/%s" % (server.pid, proc), "rb") as data:
                    self.assertNotIn(token.encode(), data.read(), proc)
        finally:
            server.terminate()
            server.wait(10)
            server.stdout.close()
        page = seen["argv"][1]
        self.assertNotIn(token, " ".join(seen["argv"]))
        self.assertNotIn(token, " ".join(seen["environ"].values()))
        self.assertEqual(seen["mode"], 0o600)
        self.assertEqual(seen["folder_mode"], 0o700)
        self.assertIn('content="0;url=%s"' % address, seen["page"])
        if runtime_folder:
            self.assertEqual(os.path.dirname(page), environment["XDG_RUNTIME_DIR"])
        else:
            self.assertEqual(os.path.dirname(os.path.dirname(page)), scratch)
            self.assertFalse(os.path.exists(os.path.dirname(page)))
        self.assertFalse(os.path.exists(page))

    def test_a_file_is_no_folder_to_serve(self):
        run = subprocess.run([TAGDECK, "serve", "--no-open", os.path.join(self.music, "a.mp3")], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertIn("error 53: File not found", run.stderr)

    def test_the_badge_is_svg(self):
        status, headers, body = self.request("GET", "/api/badge?path=a.mp3")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "image/svg+xml")
        self.assertTrue(body.startswith(b"<svg") or b"<svg" in body[:200])


if __name__ == "__main__":
    TAGDECK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
