"""The Python module against the library it loads.

Run with PYTHONPATH pointing at the package's folder and TAGDECK_LIBRARY at the built
libtagdeck.so.1; set TAGDECK_COMMAND to the tagdeck command to compare tagdeck.read with
`tagdeck read --json`.
"""

import json
import os
import pathlib
import struct
import subprocess
import tempfile
import unittest

import tagdeck


def coded(size):
    """A size in the tag's 7-bit groups, most significant group first."""
    return bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))


def text_frame(code, text):
    body = b"\x00" + text.encode("latin-1")
    return code.encode("ascii") + coded(len(body)) + b"\x00\x00" + body


def field(text, width):
    return text.encode("latin-1").ljust(width, b" ")


def mp3_bytes(title="Tag title", artist="Tag artist", frames=None):
    """A version 3 tag with a title and an artist (or the frames given), one MPEG 1 layer 3
    frame header and silence, then an RE3v1 record with genre 17."""
    if frames is None:
        frames = text_frame("TIT2", title) + text_frame("TPE1", artist)
    tag = b"RE3" + bytes([3, 0, 0]) + coded(len(frames)) + frames
    audio = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(1000)
    record = (b"TAG" + field("Record title", 30) + field("Record artist", 30) + field("", 30)
              + field("1999", 4) + field("", 30) + bytes([17]))
    return tag + audio + record


def wav_bytes():
    """A canonical PCM WAV file: 8000 Hz, mono, 8 bits, one second of silence."""
    data = bytes(8000)
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


class FileCase(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def write(self, name, content):
        path = os.path.join(os.fsencode(self.folder), os.fsencode(name))
        with open(path, "wb") as file:
            file.write(content)
        return os.fsdecode(path)

    def command(self):
        command = os.environ.get("TAGDECK_COMMAND")
        if not command:
            self.skipTest("TAGDECK_COMMAND is not set: no tagdeck command to compare with")
        return command


class CreateTest(unittest.TestCase):
    def test_class_id_in_any_letter_case(self):
        for class_id in ("TagDeckOCX.RE3", "tagdeckocx.re3", "TAGDECKOCX.RE3"):
            with tagdeck.RE3(class_id) as control:
                self.assertFalse(control.TAGv1Exists)
        with tagdeck.RE3() as control:
            self.assertFalse(control.closed)

    def test_other_class_id_raises_error_from_library(self):
        with self.assertRaises(tagdeck.Error) as raised:
            tagdeck.RE3("TagDeckOCX.Other")
        self.assertEqual(raised.exception.number, -1)
        self.assertTrue(raised.exception.description)

    def test_closed_control_refuses_use(self):
        control = tagdeck.RE3()
        control.close()
        control.close()
        with self.assertRaises(ValueError):
            control.TAGv2Title

    def test_version(self):
        self.assertEqual(tagdeck.__version__, "1.0.0")


class PropertyTest(unittest.TestCase):
    def setUp(self):
        self.control = tagdeck.RE3()
        self.addCleanup(self.control.close)

    def test_published_names_in_order(self):
        self.assertEqual(len(tagdeck.PROPERTIES), 42)
        self.assertEqual(tagdeck.PROPERTIES[0], "TAGv1Exists")
        self.assertEqual(tagdeck.PROPERTIES[-1], "Mp3Original")

    def test_values_read_as_their_property_types(self):
        c = self.control
        self.assertIs(c.TAGv1Exists, False)
        self.assertIs(type(c.TAGv1GenreIndex), int)
        self.assertIs(type(c.WAVBitrate), int)
        self.assertEqual(c.TAGv2Title, "")
        self.assertEqual(c.Mp3Bitrate, "")

    def test_put_then_get(self):
        c = self.control
        c.TAGv2Title = "Ünïcode ♪ title"
        c.TAGv1Exists = True
        c.TAGv1GenreIndex = -5
        c.WAVBitrate = 2**31 - 1
        self.assertEqual(c.TAGv2Title, "Ünïcode ♪ title")
        self.assertIs(c.TAGv1Exists, True)
        self.assertEqual(c.TAGv1GenreIndex, -5)
        self.assertEqual(c.WAVBitrate, 2**31 - 1)

    def test_value_outside_range_raises_overflow(self):
        for name, value in (("TAGv1GenreIndex", 40000), ("WAVBitrate", 2**31)):
            with self.assertRaises(tagdeck.Error) as raised:
                setattr(self.control, name, value)
            self.assertEqual(raised.exception.number, 6)

    def test_unknown_attribute(self):
        with self.assertRaises(AttributeError):
            self.control.TAGv2Titel
        with self.assertRaises(AttributeError):
            self.control.tagv2title = "x"

    def test_wrong_python_type(self):
        for name, value in (("TAGv2Title", 5), ("TAGv1GenreIndex", "5"), ("TAGv1GenreIndex", True),
                            ("TAGv1Exists", 1), ("WAVBits", 1.0)):
            with self.subTest(name=name, value=value), self.assertRaises(TypeError):
                setattr(self.control, name, value)

    def test_nul_in_text_or_path(self):
        with self.assertRaises(ValueError):
            self.control.TAGv2Title = "before\0after"
        for call in (lambda: self.control.ReadRE3("song\0.mp3"), lambda: self.control.ReadWAV(b"song\0.wav"),
                     lambda: tagdeck.read("song\0.mp3")):
            with self.assertRaises(tagdeck.Error) as raised:
                call()
            self.assertEqual(raised.exception.number, 5)


class OperationTest(FileCase):
    def test_read_re3_gives_the_texts(self):
        path = self.write("song.mp3", mp3_bytes())
        with tagdeck.RE3() as c:
            c.ReadRE3(path)
            self.assertIs(c.TAGv2Exists, True)
            self.assertEqual(c.TAGv2Title, "Tag title")
            self.assertEqual(c.TAGv2Artist, "Tag artist")
            self.assertIs(c.TAGv1Exists, True)
            self.assertEqual(c.TAGv1Title, "Record title")
            self.assertEqual(c.TAGv1Artist, "Record artist")
            self.assertEqual(c.TAGv1Created, "1999")
            self.assertEqual(c.TAGv1GenreIndex, 17)

    def test_paths_as_bytes_pathlike_and_undecodable_names(self):
        path = self.write(b"caf\xe9.mp3", mp3_bytes())
        self.assertIn("\udce9", path)
        for given in (path, os.fsencode(path), pathlib.Path(path)):
            with self.subTest(given=given), tagdeck.RE3() as c:
                c.ReadRE3(given)
                self.assertEqual(c.TAGv2Title, "Tag title")

    def test_save_then_read_back(self):
        path = self.write("song.mp3", mp3_bytes())
        events = []
        with tagdeck.RE3() as c:
            c.on_serror = events.append
            c.ReadRE3(path)
            c.TAGv2Title = "New title ♪"
            c.TAGv1Artist = "New artist"
            c.SaveRE3()
        self.assertEqual(events, [])
        with tagdeck.RE3() as c:
            c.ReadRE3(path)
            self.assertEqual(c.TAGv2Title, "New title ♪")
            self.assertEqual(c.TAGv2Artist, "Tag artist")
            self.assertEqual(c.TAGv1Artist, "New artist")

    def test_save_before_any_read_raises_serror_8001(self):
        events = []
        with tagdeck.RE3() as c:
            c.on_serror = events.append
            c.SaveRE3()
        self.assertEqual(events, [8001])

    def test_a_failed_save_without_a_handler_raises_with_its_reason(self):
        path = os.path.join(self.folder, "missing.mp3")
        with tagdeck.RE3() as c:
            c.ReadRE3(path)
            with self.assertRaises(tagdeck.Error) as raised:
                c.SaveRE3()
        error = raised.exception
        self.assertEqual((error.number, error.source), (10, "SaveRE3"))
        self.assertEqual(error.reason, "cannot replace %s: File not found" % path)

    def test_serror_handler_exception_comes_out_of_the_call(self):
        def handler(error):
            raise LookupError(error)

        with tagdeck.RE3() as c:
            c.on_serror = handler
            with self.assertRaises(LookupError) as raised:
                c.SaveRE3()
        self.assertEqual(raised.exception.args, (8001,))

    def test_read_wav(self):
        path = self.write("tone.wav", wav_bytes())
        with tagdeck.RE3() as c:
            c.ReadWAV(path)
            self.assertEqual((c.WAVFrequency, c.WAVChannels, c.WAVBits), (8000, 1, 8))

    def test_read_wav_of_missing_file_raises_53(self):
        path = os.path.join(self.folder, "missing.wav")
        with tagdeck.RE3() as c, self.assertRaises(tagdeck.Error) as raised:
            c.ReadWAV(path)
        error = raised.exception
        self.assertEqual(error.number, 53)
        self.assertEqual(error.description, "File not found")
        self.assertTrue(error.source)
        self.assertEqual(str(error), "error 53: File not found: " + path)


class EditTest(FileCase):
    def test_an_edit_follows_the_command_rules(self):
        path = self.write("song.mp3", mp3_bytes())
        with tagdeck.Edit(path) as edit:
            self.assertIsNone(edit.read_failure())
            edit["TAGv2Title"] = "Intro"
            edit.set_genre("jazz")
            self.assertEqual(edit["TAGv2Genre"], "Jazz")
            self.assertEqual(edit["TAGv1GenreIndex"], 8)
            edit.copy("v2-to-v1")
            self.assertIn({"property": "TAGv1Title", "old": "Record title", "new": "Intro"}, edit.changes())
            self.assertTrue(edit.save(dry_run=True)["changed"])
            self.assertEqual(edit.save(), {"changed": True, "warnings": []})
        record = tagdeck.read(path)
        self.assertEqual((record["TAGv1Title"], record["TAGv2Genre"], record["TAGv1GenreIndex"]), ("Intro", "Jazz", 8))
        with tagdeck.Edit(path) as edit:
            self.assertEqual(edit.changes(), [])
            self.assertFalse(edit.save()["changed"])

    def test_a_comment_that_takes_the_track_numbers_room_is_a_warning(self):
        record = (b"TAG" + b"Title".ljust(30, b"\0") + bytes(64) + b"Note".ljust(28, b"\0") + bytes([0, 7, 17]))
        path = self.write("song.mp3", mp3_bytes()[:-128] + record)
        with tagdeck.Edit(path) as edit:
            edit["TAGv1Comment"] = "c" * 29
            self.assertEqual(edit.save()["warnings"], [{
                "file": path, "property": "", "kind": "dropped-track",
                "detail": "the RE3v1 track number 7 was dropped to make room for the comment"}])

    def test_failures_raise_with_their_reasons(self):
        path = os.path.join(self.folder, "missing.mp3")
        with tagdeck.Edit(path) as edit:
            self.assertEqual(edit.read_failure().number, 53)
            with self.assertRaises(tagdeck.Error) as raised:
                edit.save(unchanged=True)
            self.assertEqual(raised.exception.number, 10)
            self.assertIn("File not found", raised.exception.reason)
            with self.assertRaises(tagdeck.Error) as raised:
                edit.set_genre("no such genre")
            self.assertEqual(raised.exception.number, 5)
        stale = self.write("stale.mp3", mp3_bytes())
        with tagdeck.Edit(stale, version="1-2-3.000000000") as edit:
            edit["TAGv2Title"] = "x"
            with self.assertRaises(tagdeck.Error) as raised:
                edit.save()
            self.assertEqual(raised.exception.description, "changed since it was listed")


class ReadTest(FileCase):
    def test_record_order_and_file_key(self):
        path = self.write("song.mp3", mp3_bytes())
        record = tagdeck.read(path)
        self.assertEqual(list(record), ["file"] + list(tagdeck.PROPERTIES))
        self.assertEqual(record["file"], path)
        self.assertEqual(record["TAGv2Title"], "Tag title")
        self.assertEqual(tagdeck.read(os.fsencode(path))["file"], path)

    def test_missing_or_not_regular_file_raises_53(self):
        for path in (os.path.join(self.folder, "missing.mp3"), self.folder):
            with self.subTest(path=path), self.assertRaises(tagdeck.Error) as raised:
                tagdeck.read(path)
            self.assertEqual(raised.exception.number, 53)

    def test_equals_command_json(self):
        command = self.command()
        paths = [self.write("song.mp3", mp3_bytes()), self.write("tone.wav", wav_bytes()),
                 self.write("empty.mp3", b"")]
        for path in paths:
            with self.subTest(path=path):
                printed = subprocess.run([command, "read", "--json", path], check=True,
                                         capture_output=True).stdout
                self.assertEqual(tagdeck.read(path), json.loads(printed))

    def test_error_equals_command_error_line(self):
        command = self.command()
        path = os.path.join(self.folder, "missing.mp3")
        finished = subprocess.run([command, "read", "--json", path], capture_output=True, text=True)
        self.assertEqual(finished.returncode, 1)
        with self.assertRaises(tagdeck.Error) as raised:
            tagdeck.read(path)
        self.assertEqual(finished.stderr.strip(), str(raised.exception))


def picture_frame(picture_type, image):
    body = b"\x00image/png\x00" + bytes([picture_type]) + b"\x00" + image
    return b"APIC" + coded(len(body)) + b"\x00\x00" + body


class FramesTest(FileCase):
    BACK = b"\xff\xd8\xff\xe0" + bytes(60)
    FRONT = b"\x89PNG\r\n\x1a\n" + bytes(range(200))

    def rich_file(self):
        frames = (text_frame("TPOS", "1/2") + picture_frame(4, self.BACK) + picture_frame(3, self.FRONT)
                  + b"PRIV" + coded(3) + b"\x40\x00" + b"abc")
        return self.write("rich.mp3", mp3_bytes(frames=frames))

    def test_frames_equal_command_json(self):
        command = self.command()
        for path in (self.rich_file(), self.write("song.mp3", mp3_bytes()), self.write("bare.mp3", bytes(500))):
            with self.subTest(path=path):
                printed = subprocess.run([command, "frames", "--json", path], check=True, capture_output=True).stdout
                self.assertEqual(tagdeck.frames(path), json.loads(printed))

    def test_frames_of_a_rich_file(self):
        listed = tagdeck.frames(self.rich_file())
        self.assertEqual(listed["version"], 3)
        self.assertEqual(listed["frames"][0], {"code": "TPOS", "flags": "0000", "size": 4, "text": "1/2"})
        self.assertEqual(listed["frames"][3], {"code": "PRIV", "flags": "4000", "size": 3, "bytes": 3})
        self.assertEqual(listed["record"], {"track": None})  # the record holds no track
        with self.assertRaises(tagdeck.Error) as raised:
            tagdeck.frames(os.path.join(self.folder, "missing.mp3"))
        self.assertEqual(raised.exception.number, 53)

    def test_picture_by_type_byte_for_byte(self):
        path = self.rich_file()
        self.assertEqual(tagdeck.picture(path), self.FRONT)
        self.assertEqual(tagdeck.picture(path, "back"), self.BACK)
        self.assertEqual(tagdeck.picture(path, 4), self.BACK)
        self.assertIsNone(tagdeck.picture(path, "leaflet page"))
        self.assertIsNone(tagdeck.picture(self.write("song.mp3", mp3_bytes())))
        with self.assertRaises(ValueError):
            tagdeck.picture(path, "cover")


if __name__ == "__main__":
    unittest.main()
