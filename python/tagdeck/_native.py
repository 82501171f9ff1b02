"""Finding libtagdeck.so.1 and declaring its C functions for ctypes.

Nothing here is public: the package's __init__ builds the Python view on top.
"""

import ctypes
import os

LIBRARY_NAME = "libtagdeck.so.1"

# Declared as the header gives them, so that ctypes converts and checks the arguments
# instead of guessing int for every pointer (which truncates them on 64-bit systems).
SERROR_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32)

_PROTOTYPES = {
    "tagdeck_version": (ctypes.c_char_p, []),
    "tagdeck_create": (ctypes.c_void_p, [ctypes.c_char_p]),
    "tagdeck_destroy": (None, [ctypes.c_void_p]),
    "tagdeck_dispid": (ctypes.c_int32, [ctypes.c_char_p]),
    "tagdeck_get_text": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]),
    "tagdeck_get_int": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int32)]),
    "tagdeck_put_text": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]),
    "tagdeck_put_int": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32]),
    "tagdeck_call": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]),
    "tagdeck_on_serror": (None, [ctypes.c_void_p, SERROR_CALLBACK, ctypes.c_void_p]),
    "tagdeck_last_error": (
        ctypes.c_int32,
        [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_char_p)],
    ),
    "tagdeck_free": (None, [ctypes.c_void_p]),
    "tagdeck_last_error_reason": (ctypes.c_char_p, []),
    "tagdeck_read_failure": (ctypes.c_int, [ctypes.c_void_p]),
    "tagdeck_property_count": (ctypes.c_int32, []),
    "tagdeck_property_info": (
        ctypes.c_int,
        [ctypes.c_int32, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_char_p)],
    ),
    "tagdeck_edit_open": (ctypes.c_void_p, [ctypes.c_char_p, ctypes.c_char_p]),
    "tagdeck_edit_close": (None, [ctypes.c_void_p]),
    "tagdeck_edit_read_failure": (ctypes.c_int, [ctypes.c_void_p]),
    "tagdeck_edit_get_text": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]),
    "tagdeck_edit_put_text": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]),
    "tagdeck_edit_put_int": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32]),
    "tagdeck_edit_set_genre": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p]),
    "tagdeck_edit_copy": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p]),
    "tagdeck_edit_change_count": (ctypes.c_int32, [ctypes.c_void_p]),
    "tagdeck_edit_change": (
        ctypes.c_int,
        [ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_void_p),
         ctypes.POINTER(ctypes.c_void_p)],
    ),
    "tagdeck_edit_save": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_int32)]),
    "tagdeck_edit_warning_count": (ctypes.c_int32, [ctypes.c_void_p]),
    "tagdeck_edit_warning": (
        ctypes.c_int,
        [ctypes.c_void_p, ctypes.c_int32] + [ctypes.POINTER(ctypes.c_char_p)] * 4,
    ),
    "tagdeck_frames_read": (ctypes.c_void_p, [ctypes.c_char_p]),
    "tagdeck_frames_free": (None, [ctypes.c_void_p]),
    "tagdeck_frames_version": (ctypes.c_int32, [ctypes.c_void_p]),
    "tagdeck_frames_record_track": (ctypes.c_int32, [ctypes.c_void_p]),
    "tagdeck_frames_count": (ctypes.c_int32, [ctypes.c_void_p]),
    "tagdeck_frame_field_count": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_int32]),
    "tagdeck_frame_field": (
        ctypes.c_int,
        [ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32] + [ctypes.POINTER(ctypes.c_char_p)] * 3,
    ),
    "tagdeck_picture_type": (ctypes.c_int32, [ctypes.c_char_p]),
    "tagdeck_picture_read": (
        ctypes.c_int,
        [ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t),
         ctypes.POINTER(ctypes.c_void_p)],
    ),
}

# The flags of tagdeck_edit_save, as the header defines them.
SAVE_DRY_RUN = 1
SAVE_KEEP_TIME = 2
SAVE_REPLACE_TAG = 4
SAVE_UNCHANGED = 8


def _candidates():
    """Where the library may be, in the order the package looks.

    The install links the library beside this package, so an installed package always
    drives its own library; TAGDECK_LIBRARY serves a build tree or a test; the system
    search comes last.
    """
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    if os.path.exists(beside):
        yield beside
    configured = os.environ.get("TAGDECK_LIBRARY")
    if configured:
        yield configured
    yield LIBRARY_NAME


def load():
    """Loads the first library that can be had; ImportError says what was tried."""
    failures = []
    for path in _candidates():
        try:
            library = ctypes.CDLL(path)
        except OSError as error:
            failures.append("%s: %s" % (path, error))
            continue
        for name, (restype, argtypes) in _PROTOTYPES.items():
            function = getattr(library, name)
            function.restype = restype
            function.argtypes = argtypes
        return library
    raise ImportError("tagdeck: cannot load %s (%s)" % (LIBRARY_NAME, "; ".join(failures)))


def text(value):
    """A text the library handed out (UTF-8, or NULL for none) as str."""
    return (value or b"").decode("utf-8", "replace")


def last_error(library):
    """The calling thread's last error: (number, source, description, reason)."""
    source = ctypes.c_char_p()
    description = ctypes.c_char_p()
    number = library.tagdeck_last_error(ctypes.byref(source), ctypes.byref(description))
    return number, text(source.value), text(description.value), text(library.tagdeck_last_error_reason())


def properties(library):
    """The published properties in published order: (name, type) pairs."""
    listed = []
    for index in range(library.tagdeck_property_count()):
        name = ctypes.c_char_p()
        kind = ctypes.c_char_p()
        if library.tagdeck_property_info(index, ctypes.byref(name), ctypes.byref(kind), None) != 0:
            raise ImportError("tagdeck: the library does not list property %d" % index)
        listed.append((name.value.decode("ascii"), kind.value.decode("ascii")))
    return tuple(listed)
