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
import errno
import operator
import os
import stat
import threading
import weakref

from . import _native

__all__ = ["Error", "RE3", "PROPERTIES", "read", "__version__"]

_lib = _native.load()

__version__ = _lib.tagdeck_version().decode("ascii")

CLASS_ID = "TagDeckOCX.RE3"

# The published properties in their published order, as `tagdeck typelib` lists them;
# the order is that of `tagdeck read --json`.
_PUBLISHED = (
    ("TAGv1Exists", "VARIANT_BOOL"),
    ("TAGv1Genre", "BSTR"),
    ("TAGv1Title", "BSTR"),
    ("TAGv1Artist", "BSTR"),
    ("TAGv1Album", "BSTR"),
    ("TAGv1Created", "BSTR"),
    ("TAGv1Comment", "BSTR"),
    ("TAGv1GenreIndex", "short"),
    ("TAGv2Exists", "VARIANT_BOOL"),
    ("TAGv2Track", "BSTR"),
    ("TAGv2Genre", "BSTR"),
    ("TAGv2Title", "BSTR"),
    ("TAGv2Artist", "BSTR"),
    ("TAGv2Album", "BSTR"),
    ("TAGv2Created", "BSTR"),
    ("TAGv2Comment", "BSTR"),
    ("TAGv2Composer", "BSTR"),
    ("TAGv2OriginalArtist", "BSTR"),
    ("TAGv2Copyright", "BSTR"),
    ("TAGv2Url", "BSTR"),
    ("TAGv2EncodedBy", "BSTR"),
    ("WAVLenghtInSeconds", "long"),
    ("WAVLenght", "BSTR"),
    ("WAVBitrate", "long"),
    ("WAVFrequency", "long"),
    ("WAVFileSizeInBytes", "long"),
    ("WAVFileSize", "BSTR"),
    ("WAVChannels", "long"),
    ("WAVBits", "long"),
    ("Mp3FileSizeInBytes", "long"),
    ("Mp3FileSize", "BSTR"),
    ("Mp3FileLenghtInSeconds", "BSTR"),
    ("Mp3FileLenght", "BSTR"),
    ("Mp3Bitrate", "BSTR"),
    ("Mp3Frequency", "BSTR"),
    ("Mp3Channels", "BSTR"),
    ("Mp3Copyright", "BSTR"),
    ("Mp3CRC", "BSTR"),
    ("Mp3Emphasis", "BSTR"),
    ("Mp3Layer", "BSTR"),
    ("Mp3MPEG", "BSTR"),
    ("Mp3Original", "BSTR"),
)

# The Python type each published type reads as and is put from.
_PYTHON_TYPES = {"VARIANT_BOOL": bool, "BSTR": str, "short": int, "long": int}

# Property dispatch identifiers count up from here in published order.
_FIRST_PROPERTY_DISPID = 0x40030001


def _check_table():
    """Refuses a library whose published properties differ from this module's table,
    rather than reading the wrong property under a name."""
    for index, (name, _) in enumerate(_PUBLISHED):
        dispid = _lib.tagdeck_dispid(name.encode("ascii")) & 0xFFFFFFFF
        if dispid != _FIRST_PROPERTY_DISPID + index:
            raise ImportError(
                "tagdeck: the loaded library does not publish %s as property %d; "
                "this package does not belong to it" % (name, index + 1)
            )


_check_table()

_TYPES = {name: _PYTHON_TYPES[kind] for name, kind in _PUBLISHED}
_NAMES = {name: name.encode("ascii") for name, _ in _PUBLISHED}

#: The 42 property names in published order.
PROPERTIES = tuple(name for name, _ in _PUBLISHED)

_INT32_MIN = -(2**31)
_INT32_MAX = 2**31 - 1


class Error(Exception):
    """An error the control raised: ``number`` as the command line reports it (53 "File
    not found", 6 "Overflow", 13 "Type mismatch" ...; -1 when the C interface refused the
    call itself), ``source`` the routine that raised it, ``description`` its text, and
    ``path`` the file concerned, as it was given, when there is one.

    ``str()`` gives the command's error line: "error 53: File not found: song.wav".
    """

    def __init__(self, number, source, description, path=None):
        super().__init__(number, source, description, path)
        self.number = number
        self.source = source
        self.description = description
        self.path = path

    def __str__(self):
        text = "error %d: %s" % (self.number, self.description)
        if self.path is not None:
            text += ": %s" % os.fsdecode(self.path)
        return text


def _raise_last_error(path=None):
    number, source, description = _native.last_error(_lib)
    raise Error(number, source, description, path)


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
                if result != 0:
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
        events (8001 when no file was read)."""
        self._call(b"SaveRE3")

    def RemoveRE3Tagv2(self):
        """Removes the RE3v2 tag from the file read last; failures arrive as sError events."""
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


# Why a file could not be opened, numbered as the library numbers the same errno.
_ERRNO_ERRORS = {
    getattr(errno, name): number
    for name, number in (
        ("ENOENT", 53), ("ENOTDIR", 53), ("ENAMETOOLONG", 53),
        ("EACCES", 70), ("EPERM", 70), ("EROFS", 70), ("ETXTBSY", 70),
        ("ENOMEM", 7),
        ("EIO", 57), ("ENOSPC", 57), ("EDQUOT", 57),
    )
    if hasattr(errno, name)
}
_DESCRIPTIONS = {
    7: "Out of memory",
    53: "File not found",
    57: "Device I/O error",
    70: "Permission denied",
    75: "Path/File access error",
}


def _open_failure(path):
    """The error number ReadRE3 meets opening PATH, or None when it can be opened.

    ReadRE3 raises nothing and the C interface does not tell whether it could read the
    file, so the file is opened here the way the library opens it: read-only, without
    blocking on a FIFO, and a regular file only.
    """
    flags = os.O_RDONLY | getattr(os, "O_NONBLOCK", 0) | getattr(os, "O_CLOEXEC", 0)
    try:
        descriptor = os.open(path, flags)
    except OSError as error:
        return _ERRNO_ERRORS.get(error.errno, 75)
    try:
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            return 53
    finally:
        os.close(descriptor)
    return None


def read(path):
    """The record that ``tagdeck read --json PATH`` prints, as a dict: "file" (PATH as
    given, as str) and then the 42 properties in published order.

    A file that does not exist or is not a regular file raises :class:`Error` 53, one that
    cannot be opened for reading 70, as the command reports them.
    """
    encoded = _c_path(path, "ReadRE3")
    failure = _open_failure(encoded)
    if failure is not None:
        raise Error(failure, "ReadRE3", _DESCRIPTIONS[failure], path)
    with RE3() as control:
        control._call(b"ReadRE3", encoded, path)
        record = {"file": os.fsdecode(os.fspath(path))}
        for name in PROPERTIES:
            record[name] = getattr(control, name)
    return record
