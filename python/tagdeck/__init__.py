"""TagDeck's RE3 control for Python, through the library's C interface.

    import tagdeck
    with tagdeck.RE3() as c:
        c.ReadRE3("song.mp3")
        print(c.TAGv2Title, c.Mp3Bitrate, c.TAGv1Exists)
        c.TAGv2Title = "New title"
        c.on_serror = lambda error: print("sError", error)
        c.SaveRE3()

    tagdeck.read("song.mp3")   # the record `tagdeck read --json song.mp3` prints, as a dict

The package loads libtagdeck.so.1 from beside this file (where the install links it),
else from the path in TAGDECK_LIBRARY, else through the system's library search.
"""

import ctypes
import operator
import os
import threading
import weakref

from . import _native

__all__ = ["Error", "RE3", "Edit", "PROPERTIES", "read", "frames", "picture", "__version__"]

_lib = _native.load()

__version__ = _lib.tagdeck_version().decode("ascii")

CLASS_ID = "TagDeckOCX.RE3"

# The Python type each published type reads as and is put from.
_PYTHON_TYPES = {"VARIANT_BOOL": bool, "BSTR": str, "short": int, "long": int}

_PUBLISHED = _native.properties(_lib)
_TYPES = {name: _PYTHON_TYPES[kind] for name, kind in _PUBLISHED}
_NAMES = {name: name.encode("ascii") for name, _ in _PUBLISHED}

#: The 42 property names in published order.
PROPERTIES = tuple(name for name, _ in _PUBLISHED)

_INT32_MIN = -(2**31)
_INT32_MAX = 2**31 - 1


class Error(Exception):
    """An error the control raised: ``number`` as the command line reports it (53 "File
    not found", 6 "Overflow", 13 "Type mismatch" ...; the sError code 10 or 8001 of a
    failed save or strip; -1 when the C interface refused the call itself), ``source`` the
    routine that raised it, ``description`` its text, ``reason`` the cause in words
    ("cannot replace song.mp3: No space left on device"; "" when there is none), and
    ``path`` the file concerned, as it was given, when there is one.

    ``str()`` gives the command's error line: "error 53: File not found: song.wav".
    """

    def __init__(self, number, source, description, path=None, reason=""):
        super().__init__(number, source, description, path)
        self.number = number
        self.source = source
        self.description = description
        self.path = path
        self.reason = reason

    def __str__(self):
        text = "error %d: %s" % (self.number, self.description)
        if self.path is not None:
            text += ": %s" % os.fsdecode(self.path)
        return text


def _raise_last_error(path=None):
    number, source, description, reason = _native.last_error(_lib)
    raise Error(number, source, description, path, reason)


def _c_text(text, what):
    if "\0" in text:
        raise ValueError("%s contains a NUL character, which would end it early" % what)
    return text.encode("utf-8")


def _c_path(path, method):
    """A path as the library takes it: bytes as given, str through the file system
    encoding, so names that are not valid UTF-8 (read as surrogate escapes) survive. A NUL
    would cut the path short and name another file: error 5, as the command gives it."""
    path = os.fspath(path)  # TypeError for anything that is not a path
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise Error(5, method, "Invalid procedure call", path)
    return encoded


def _text_from_c(pointer):
    try:
        # The library hands out UTF-8; "replace" is what `tagdeck read --json` does with
        # anything else, so both show the same text.
        return ctypes.string_at(pointer).decode("utf-8", "replace")
    finally:
        _lib.tagdeck_free(pointer)


class RE3:
    """One RE3 control: its properties are attributes with their published names, its
    operations are methods with theirs.

    ``class_id`` is "TagDeckOCX.RE3" in any letter case; the library refuses any other
    identifier, and that refusal is raised as :class:`Error` (number -1) just as a
    failed call is.

    Set ``on_serror`` to a callable taking the error code to receive the control's
    sError events; it runs during the call that raised them, and an exception it raises
    comes out of that call once the call is over. Without it the events are dropped.

    A control may be shared between threads, one call at a time; ``close()`` (or the end
    of a ``with`` block) destroys it, and it is destroyed anyway when garbage collected.
    """

    __slots__ = ("_handle", "_lock", "_on_serror", "_callback", "_handler_error", "_calls", "__weakref__")

    def __init__(self, class_id=CLASS_ID):
        if not isinstance(class_id, str):
            raise TypeError("class_id must be str, not %s" % type(class_id).__name__)
        object.__setattr__(self, "_handle", None)
        object.__setattr__(self, "_lock", threading.RLock())
        object.__setattr__(self, "_on_serror", None)
        object.__setattr__(self, "_handler_error", None)
        object.__setattr__(self, "_calls", 0)
        handle = _lib.tagdeck_create(_c_text(class_id, "class_id"))
        if not handle:
            _raise_last_error()
        object.__setattr__(self, "_handle", handle)
        # One callback for the control's whole life: ctypes must keep it alive as long as
        # the library may call it, and it forwards to whatever on_serror is now. It holds
        # the control weakly, so that dropping the last reference destroys the control at
        # once rather than at the next garbage collection.
        callback = _native.SERROR_CALLBACK(_serror_forwarder(weakref.ref(self)))
        object.__setattr__(self, "_callback", callback)
        _lib.tagdeck_on_serror(handle, callback, None)

    # Lifetime

    def close(self):
        """Destroys the control; later use raises ValueError. Closing twice is harmless."""
        with self._lock:
            if self._calls:
                # The library cannot destroy a control from inside its own event.
                raise RuntimeError("an RE3 control cannot be closed from inside its own sError handler")
            handle = self._handle
            object.__setattr__(self, "_handle", None)
        if handle:
            _lib.tagdeck_destroy(handle)

    @property
    def closed(self):
        return self._handle is None

    def __enter__(self):
        self._require_open()
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __del__(self, destroy=_lib.tagdeck_destroy):
        # The default argument keeps the function reachable at interpreter shutdown,
        # when the module's globals may already be gone.
        handle = getattr(self, "_handle", None)
        if handle:
            object.__setattr__(self, "_handle", None)
            destroy(handle)

    def __repr__(self):
        state = "closed" if self._handle is None else "0x%x" % self._handle
        return "<tagdeck.RE3 %s>" % state

    def _require_open(self):
        if self._handle is None:
            raise ValueError("operation on a closed RE3 control")
        return self._handle

    # Properties

    def __getattr__(self, name):
        # Reached only for names that are not ordinary attributes.
        kind = _TYPES.get(name)
        if kind is None:
            raise AttributeError("RE3 has no property or method %r" % name)
        with self._lock:
            handle = self._require_open()
            key = _NAMES[name]
            if kind is str:
                pointer = ctypes.c_void_p()
                if _lib.tagdeck_get_text(handle, key, ctypes.byref(pointer)) != 0:
                    _raise_last_error()
                return _text_from_c(pointer.value)
            number = ctypes.c_int32()
            if _lib.tagdeck_get_int(handle, key, ctypes.byref(number)) != 0:
                _raise_last_error()
            return bool(number.value) if kind is bool else number.value

    def __setattr__(self, name, value):
        if name == "on_serror":
            object.__setattr__(self, name, value)
            return
        kind = _TYPES.get(name)
        if kind is None:
            # A misspelt property would otherwise be stored in silence.
            raise AttributeError("RE3 has no property %r" % name)
        with self._lock:
            handle = self._require_open()
            key = _NAMES[name]
            if kind is str:
                if not isinstance(value, str):
                    raise TypeError("%s takes str, not %s" % (name, type(value).__name__))
                result = _lib.tagdeck_put_text(handle, key, _c_text(value, name))
            else:
                number = _integer_value(name, kind, value)
                result = _lib.tagdeck_put_int(handle, key, number)
            if result != 0:
                _raise_last_error()

    def __reduce__(self):
        # A copy would share, and later destroy twice, the one control behind the handle.
        raise TypeError("an RE3 control cannot be copied or pickled")

    def __delattr__(self, name):
        raise AttributeError("RE3 properties cannot be deleted")

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(PROPERTIES))

    # Events

    @property
    def on_serror(self):
        """The callable that receives sError codes, or None."""
        return self._on_serror

    @on_serror.setter
    def on_serror(self, handler):
        if handler is not None and not callable(handler):
            raise TypeError("on_serror takes a callable or None, not %s" % type(handler).__name__)
        object.__setattr__(self, "_on_serror", handler)

    # Operations

    def _call(self, method, path=None, given=None):
        with self._lock:
            handle = self._require_open()
            object.__setattr__(self, "_handler_error", None)
            object.__setattr__(self, "_calls", self._calls + 1)
            try:
                result = _lib.tagdeck_call(handle, method, path)
                # A save or strip reports through sError and still succeeds; without a
                # handler to hear it, the failure is raised rather than lost.
                if result != 0 or (self._on_serror is None and _lib.tagdeck_last_error(None, None) != 0):
                    _raise_last_error(given)
            finally:
                object.__setattr__(self, "_calls", self._calls - 1)
                raised = self._handler_error
                object.__setattr__(self, "_handler_error", None)
            if raised is not None:
                try:
                    raise raised
                finally:
                    # The traceback holds this frame: keeping the exception here too
                    # would make a cycle that keeps the control alive.
                    raised = None

    def ReadRE3(self, path):
        """Reads the file's tags and MPEG facts. A file it cannot read leaves the
        properties empty and raises nothing, as the control defines; :func:`read`
        reports such files."""
        self._call(b"ReadRE3", _c_path(path, "ReadRE3"), path)

    def SaveRE3(self):
        """Writes the tag properties into the file read last; failures arrive as sError
        events (8001 when no file was read), or are raised as :class:`Error` with the
        code and its reason when ``on_serror`` is not set."""
        self._call(b"SaveRE3")

    def RemoveRE3Tagv2(self):
        """Removes the RE3v2 tag from the file read last; failures arrive as sError events,
        or are raised as :class:`Error` when ``on_serror`` is not set."""
        self._call(b"RemoveRE3Tagv2")

    def ReadWAV(self, path):
        """Reads a WAV file's facts; a file it cannot read raises :class:`Error`."""
        self._call(b"ReadWAV", _c_path(path, "ReadWAV"), path)


def _serror_forwarder(control_ref):
    def deliver(user, error):
        control = control_ref()
        handler = control and control._on_serror
        if handler is None:
            return
        try:
            handler(error)
        except BaseException as raised:
            # An exception cannot cross the library's C frames: it is kept and raised
            # when the call returns. Later events of the same call still reach the handler.
            if control._handler_error is None:
                object.__setattr__(control, "_handler_error", raised)

    return deliver


def _integer_value(name, kind, value):
    if kind is bool:
        if not isinstance(value, bool):
            raise TypeError("%s takes bool, not %s" % (name, type(value).__name__))
        return int(value)
    if isinstance(value, bool):
        # True is an int to Python, but putting it into a number is almost surely a slip.
        raise TypeError("%s takes int, not bool" % name)
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError("%s takes int, not %s" % (name, type(value).__name__)) from None
    if not _INT32_MIN <= number <= _INT32_MAX:
        # Too wide for the C call; the library raises the same for a short's range.
        raise Error(6, "tagdeck_put_int", "Overflow")
    return number


def read(path):
    """The record that ``tagdeck read --json PATH`` prints, as a dict: "file" (PATH as
    given, as str) and then the 42 properties in published order.

    A file that cannot be read raises :class:`Error` as the command reports it: 53 for one
    that does not exist or is not a regular file, 70 for one that may not be read.
    """
    encoded = _c_path(path, "ReadRE3")
    with RE3() as control:
        control._call(b"ReadRE3", encoded, path)
        if _lib.tagdeck_read_failure(control._handle) != 0:
            _raise_last_error(path)
        record = {"file": os.fsdecode(os.fspath(path))}
        for name in PROPERTIES:
            record[name] = getattr(control, name)
    return record


def _frame_field(kind, text):
    if kind == "number":
        return int(text)
    if kind == "boolean":
        return text == "true"
    return text


def frames(path):
    """What ``tagdeck frames --json PATH`` prints, as a dict: "file", "version" (None
    without a tag of a version read), "frames" (a dict per frame in stored order: "code",
    "flags", "size" and its content by kind) and, when the file has an RE3v1 record,
    "record" with its "track" (None when it holds none).

    A file that cannot be read raises :class:`Error` as :func:`read` does.
    """
    encoded = _c_path(path, "ReadRE3")
    handle = _lib.tagdeck_frames_read(encoded)
    if not handle:
        _raise_last_error(path)
    try:
        listed = []
        for index in range(_lib.tagdeck_frames_count(handle)):
            frame = {}
            for field in range(_lib.tagdeck_frame_field_count(handle, index)):
                texts = [ctypes.c_char_p() for _ in range(3)]
                if _lib.tagdeck_frame_field(handle, index, field, *(ctypes.byref(text) for text in texts)) != 0:
                    _raise_last_error(path)
                name, value, kind = (text.value.decode("utf-8", "replace") for text in texts)
                frame[name] = _frame_field(kind, value)
            listed.append(frame)
        version = _lib.tagdeck_frames_version(handle)
        result = {"file": os.fsdecode(os.fspath(path)), "version": version or None, "frames": listed}
        track = _lib.tagdeck_frames_record_track(handle)
        if track >= 0:
            result["record"] = {"track": track or None}
        return result
    finally:
        _lib.tagdeck_frames_free(handle)


def picture(path, type=None):
    """The image of a picture of the file's RE3v2 tag, as bytes: of TYPE (a number 0-20 or
    a name such as "front cover", "back"), by default the front cover, else the first
    picture; None when the file has no such picture. An unknown TYPE is ValueError; a file
    that cannot be read raises :class:`Error`."""
    encoded = _c_path(path, "ReadRE3")
    wanted = -1
    if type is not None:
        wanted = _lib.tagdeck_picture_type(_c_text(str(type), "type"))
        if wanted < 0:
            raise ValueError("not a picture type: %r" % (type,))
    image = ctypes.c_void_p()
    length = ctypes.c_size_t()
    if _lib.tagdeck_picture_read(encoded, wanted, ctypes.byref(image), ctypes.byref(length), None) != 0:
        _raise_last_error(path)
    if not image:
        return None
    try:
        return ctypes.string_at(image, length.value)
    finally:
        _lib.tagdeck_free(image)


def _typed(name, text):
    """A property's value from the text the library gives for it."""
    kind = _TYPES[name]
    if kind is str:
        return text
    if kind is bool:
        return text == "true"
    return int(text)


class Edit:
    """One file's edit, with the rules the ``tagdeck`` command follows::

        with tagdeck.Edit("song.mp3") as edit:
            edit["TAGv2Title"] = "Intro"
            edit.set_genre("Jazz")          # both tags
            edit.copy("v2-to-v1")
            print(edit.changes())           # [{"property": ..., "old": ..., "new": ...}]
            result = edit.save()            # {"changed": True, "warnings": [...]}

    The file is read when the edit is made and written only by :meth:`save`, which raises
    :class:`Error` when the save fails (``reason`` tells why). With ``version`` (as
    ``tagdeck scan --json`` gives it) the save fails when the file changed since.
    """

    __slots__ = ("_handle", "path")

    def __init__(self, path, version=None):
        self._handle = None
        self.path = path
        encoded_version = None if version is None else _c_text(version, "version")
        handle = _lib.tagdeck_edit_open(_c_path(path, "ReadRE3"), encoded_version)
        if not handle:
            _raise_last_error(path)
        self._handle = handle

    def close(self):
        """Drops the edit without saving; closing twice is harmless."""
        handle, self._handle = self._handle, None
        if handle:
            _lib.tagdeck_edit_close(handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __del__(self, close=_lib.tagdeck_edit_close):
        handle = getattr(self, "_handle", None)
        if handle:
            self._handle = None
            close(handle)

    def _require_open(self):
        if self._handle is None:
            raise ValueError("operation on a closed edit")
        return self._handle

    def _checked(self, result):
        if result != 0:
            _raise_last_error(self.path)

    def read_failure(self):
        """The :class:`Error` that kept the file from being read, or None."""
        if _lib.tagdeck_edit_read_failure(self._require_open()) == 0:
            return None
        number, source, description, reason = _native.last_error(_lib)
        return Error(number, source, description, self.path, reason)

    def __getitem__(self, name):
        if name not in _TYPES:
            raise KeyError(name)
        pointer = ctypes.c_void_p()
        self._checked(_lib.tagdeck_edit_get_text(self._require_open(), _NAMES[name], ctypes.byref(pointer)))
        return _typed(name, _text_from_c(pointer.value))

    def __setitem__(self, name, value):
        kind = _TYPES.get(name)
        if kind is None:
            raise KeyError(name)
        handle = self._require_open()
        if kind is str:
            if not isinstance(value, str):
                raise TypeError("%s takes str, not %s" % (name, type(value).__name__))
            self._checked(_lib.tagdeck_edit_put_text(handle, _NAMES[name], _c_text(value, name)))
        else:
            self._checked(_lib.tagdeck_edit_put_int(handle, _NAMES[name], _integer_value(name, kind, value)))

    def set_genre(self, genre):
        """The genre in both tags, as ``tagdeck save --genre``: a name or a code 0-255."""
        self._checked(_lib.tagdeck_edit_set_genre(self._require_open(), _c_text(str(genre), "genre")))

    def copy(self, direction):
        """Copies one tag into the other: "v1-to-v2" or "v2-to-v1"."""
        self._checked(_lib.tagdeck_edit_copy(self._require_open(), _c_text(direction, "direction")))

    def changes(self):
        """What the edit changes so far: dicts of "property", "old" and "new"."""
        handle = self._require_open()
        listed = []
        for index in range(_lib.tagdeck_edit_change_count(handle)):
            name = ctypes.c_char_p()
            before = ctypes.c_void_p()
            after = ctypes.c_void_p()
            self._checked(_lib.tagdeck_edit_change(handle, index, ctypes.byref(name), ctypes.byref(before),
                                                   ctypes.byref(after)))
            name = name.value.decode("ascii")
            old, new = _text_from_c(before.value), _text_from_c(after.value)
            listed.append({"property": name, "old": _typed(name, old), "new": _typed(name, new)})
        return listed

    def save(self, dry_run=False, keep_time=False, replace_tag=False, unchanged=False):
        """Saves when something changed (or always with ``unchanged``); a dict of
        "changed" and "warnings" (dicts of "file", "property", "kind", "detail")."""
        handle = self._require_open()
        flags = ((_native.SAVE_DRY_RUN if dry_run else 0) | (_native.SAVE_KEEP_TIME if keep_time else 0) |
                 (_native.SAVE_REPLACE_TAG if replace_tag else 0) | (_native.SAVE_UNCHANGED if unchanged else 0))
        changed = ctypes.c_int32()
        self._checked(_lib.tagdeck_edit_save(handle, flags, ctypes.byref(changed)))
        return {"changed": bool(changed.value), "warnings": self._warnings(handle)}

    @staticmethod
    def _warnings(handle):
        listed = []
        for index in range(_lib.tagdeck_edit_warning_count(handle)):
            texts = [ctypes.c_char_p() for _ in range(4)]
            if _lib.tagdeck_edit_warning(handle, index, *(ctypes.byref(text) for text in texts)) == 0:
                values = [_native.text(text.value) for text in texts]
                listed.append(dict(zip(("file", "property", "kind", "detail"), values)))
        return listed
