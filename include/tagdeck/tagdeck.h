/* The C interface of TagDeck: the RE3 control as an automation host sees it. */
#ifndef TAGDECK_TAGDECK_H
#define TAGDECK_TAGDECK_H

#include <stddef.h>
#include <stdint.h>

/* Symbols are hidden by default in the shared library; these are the ones it exports.
 * Builders and users get the same definition as tagdeck/export.h gives, so that it is one
 * and the same whichever header comes first. */
#ifndef TAGDECK_API
#if defined(__GNUC__) || defined(__clang__)
#define TAGDECK_API __attribute__((visibility("default")))
#else
#define TAGDECK_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One RE3 control; used by one thread at a time. */
typedef struct tagdeck_re3 tagdeck_re3;

/* Receives the control's sError events: the user pointer given with it, and the code. */
typedef void (*tagdeck_serror_fn)(void* user, int32_t error);

/*
 * Errors. The functions that return int return 0 on success, else the number of the
 * error the control raised (53 "File not found", 6 "Overflow", 13 "Type mismatch" ...),
 * or -1 for an unknown name, a NULL argument where one is needed, or memory that could
 * not be had.
 *
 * Each thread has its own last error. tagdeck_create, tagdeck_dispid, tagdeck_on_serror
 * and the functions that return int set it: 0 on success. tagdeck_version,
 * tagdeck_destroy and tagdeck_free leave it alone, so that a destructor or a garbage
 * collector running between a failed call and tagdeck_last_error cannot wipe it.
 */

/* The library's version, "MAJOR.MINOR.PATCH"; a static text. */
TAGDECK_API const char* tagdeck_version(void);

/* A new control for the class identifier "TagDeckOCX.RE3" (in any letter case); NULL
 * for any other identifier, NULL, or lack of memory, with the reason in the last error. */
TAGDECK_API tagdeck_re3* tagdeck_create(const char* class_id);

/* Destroys a control; NULL does nothing. Not from inside the control's own sError
 * callback. */
TAGDECK_API void tagdeck_destroy(tagdeck_re3* control);

/* The dispatch identifier of a published property, method or event name (exact letter
 * case; a property's or method's identifier in hexadecimal, "0x4003000C", is accepted
 * too); 0 if unknown or NULL. */
TAGDECK_API int32_t tagdeck_dispid(const char* name);

/*
 * Properties. NAME is a published property name, in its exact letter case, or its
 * dispatch identifier in hexadecimal ("0x4003000C", digits in either case). Texts are
 * UTF-8 both ways.
 */

/* Any property as text, in memory the caller frees with tagdeck_free: numbers in decimal,
 * Booleans "true" or "false". On failure *value is NULL. A NUL inside a text ends it
 * here. */
TAGDECK_API int tagdeck_get_text(const tagdeck_re3* control, const char* name, char** value);

/* An integer or Boolean property (Booleans as 1 and 0); 13 for a text property. On
 * failure *value is left as it was. */
TAGDECK_API int tagdeck_get_int(const tagdeck_re3* control, const char* name, int32_t* value);

/* Puts a text property; 13 for an integer or Boolean property. */
TAGDECK_API int tagdeck_put_text(tagdeck_re3* control, const char* name, const char* value);

/* Puts an integer or Boolean property; 13 for a text property. 6 for a value outside the
 * property's range: -32768 to 32767 for a 16-bit property, 0 or 1 for a Boolean. */
TAGDECK_API int tagdeck_put_int(tagdeck_re3* control, const char* name, int32_t value);

/*
 * Calls one of the control's operations by its exact name: "ReadRE3" and "ReadWAV" take
 * the file's PATH, "SaveRE3" and "RemoveRE3Tagv2" take PATH NULL (else -1). The sError
 * events it raises reach the callback before it returns, and the call still returns 0:
 * the events are its report. ReadRE3 raises nothing, as the control defines: a file it
 * cannot read leaves the properties empty and it returns 0.
 */
TAGDECK_API int tagdeck_call(tagdeck_re3* control, const char* method, const char* path);

/* Sends the control's sError events to CALLBACK with USER, synchronously on the calling
 * thread; NULL drops them again, as they are dropped before any callback is set. */
TAGDECK_API void tagdeck_on_serror(tagdeck_re3* control, tagdeck_serror_fn callback, void* user);

/* The calling thread's last error number, with its source (the routine that raised it)
 * and description, both UTF-8, never NULL ("" after a success), valid until the next
 * call on this thread. Either out-pointer may be NULL.
 *
 * A SaveRE3 or RemoveRE3Tagv2 that raised sError still returns 0 (the events are its
 * report), but leaves the first event's code here, with the method as its source, so
 * that a host without a callback learns of the failure too. */
TAGDECK_API int32_t tagdeck_last_error(const char** source, const char** description);

/* The cause of the last error in words, UTF-8, never NULL: "cannot replace song.mp3: No
 * space left on device"; "" when there is none. Valid as tagdeck_last_error's texts. */
TAGDECK_API const char* tagdeck_last_error_reason(void);

/* Why the last ReadRE3 of the control could not read its file (ReadRE3 raises nothing):
 * 0 when it read it, else the error number (53 "File not found", 70 "Permission denied"
 * ...), with its source and description in the last error. */
TAGDECK_API int tagdeck_read_failure(const tagdeck_re3* control);

/*
 * The published properties, for hosts that list them: their number, and the INDEX-th
 * (0-based, in published order) with its name, its published type ("VARIANT_BOOL",
 * "BSTR", "short" or "long") and its access ("read/write"), as static texts. Any
 * out-pointer may be NULL; -1 for an index outside the list.
 */
TAGDECK_API int32_t tagdeck_property_count(void);
TAGDECK_API int tagdeck_property_info(int32_t index, const char** name, const char** type, const char** access);

/*
 * Edits: the rules of editing that the tagdeck command, its page and the Python module
 * follow. An edit reads its file when it is opened and writes nothing until it is saved.
 * Used by one thread at a time.
 */
typedef struct tagdeck_edit tagdeck_edit;

/* Opens the edit of the file at PATH (a name ending in ".wav", any case, is read for its
 * facts: it holds no tags here). With VERSION (as `tagdeck scan --json` gives it; NULL
 * for none) the save fails when the file has changed since. NULL with the last error
 * for a NULL path or lack of memory; a file that cannot be read is opened all the same,
 * and tagdeck_edit_read_failure tells why. */
TAGDECK_API tagdeck_edit* tagdeck_edit_open(const char* path, const char* version);

/* Closes an edit without saving; NULL does nothing. */
TAGDECK_API void tagdeck_edit_close(tagdeck_edit* edit);

/* As tagdeck_read_failure, for the edit's read. */
TAGDECK_API int tagdeck_edit_read_failure(const tagdeck_edit* edit);

/* Any property's value in the edit, as tagdeck_get_text gives it. */
TAGDECK_API int tagdeck_edit_get_text(const tagdeck_edit* edit, const char* name, char** value);

/* Puts a property, as tagdeck_put_text and tagdeck_put_int do; TAGv1GenreIndex N (0-255)
 * also puts the genre's character into TAGv1Genre. */
TAGDECK_API int tagdeck_edit_put_text(tagdeck_edit* edit, const char* name, const char* value);
TAGDECK_API int tagdeck_edit_put_int(tagdeck_edit* edit, const char* name, int32_t value);

/* The genre in both tags, as `tagdeck save --genre` sets it: a genre name in any letter
 * case or a code 0-255 (else 5). */
TAGDECK_API int tagdeck_edit_set_genre(tagdeck_edit* edit, const char* genre);

/* Copies one tag into the other: DIRECTION "v1-to-v2" or "v2-to-v1" (else -1). */
TAGDECK_API int tagdeck_edit_copy(tagdeck_edit* edit, const char* direction);

/* What would change so far: the number of properties, and the INDEX-th one's name (a
 * static text) and its old and new values as text (freed with tagdeck_free). */
TAGDECK_API int32_t tagdeck_edit_change_count(const tagdeck_edit* edit);
TAGDECK_API int tagdeck_edit_change(const tagdeck_edit* edit, int32_t index, const char** property, char** before,
                                    char** after);

/* Flags of tagdeck_edit_save. */
#define TAGDECK_SAVE_DRY_RUN 1      /* work it all out, write nothing */
#define TAGDECK_SAVE_KEEP_TIME 2    /* the file keeps its modification time */
#define TAGDECK_SAVE_REPLACE_TAG 4  /* replace an old tag that cannot be read to its end */
#define TAGDECK_SAVE_UNCHANGED 8    /* save even when nothing changed (tags an untagged file) */

/* Saves the edit when something changed (or with TAGDECK_SAVE_UNCHANGED). 0 when the save
 * went through, *changed (may be NULL) 1 when the file was replaced (a dry run: would be);
 * else the failure's number: the sError code (10), the error number of a file that could
 * not be read, or -1 for a file changed since its version, with the description and the
 * reason in the last error. The warnings of the save stay with the edit. */
TAGDECK_API int tagdeck_edit_save(tagdeck_edit* edit, int32_t flags, int32_t* changed);

/* The warnings of the last save: their number, and the INDEX-th one's file, property (""
 * when about the whole file), kind ("not-written", "code-page-loss",
 * "dropped-tag-bytes", "other-links", "no-tags-in-wav", "dropped-track") and detail in
 * words; the texts stay valid until the next save or the close. */
TAGDECK_API int32_t tagdeck_edit_warning_count(const tagdeck_edit* edit);
TAGDECK_API int tagdeck_edit_warning(const tagdeck_edit* edit, int32_t index, const char** file,
                                     const char** property, const char** kind, const char** detail);

/*
 * Frames: every frame of a file's RE3v2 tag, as `tagdeck frames --json` lists them, and
 * its pictures.
 */
typedef struct tagdeck_frames tagdeck_frames;

/* Reads the frames of the file at PATH. NULL with the last error for a file that cannot be
 * read (53, 70, ...), a NULL path or lack of memory. */
TAGDECK_API tagdeck_frames* tagdeck_frames_read(const char* path);

/* Frees what tagdeck_frames_read gave; NULL does nothing. */
TAGDECK_API void tagdeck_frames_free(tagdeck_frames* frames);

/* The tag's version (2, 3 or 4; 0 without a tag of a version read), and the RE3v1
 * record's track (1-255; 0 when the record holds none; -1 without a record). */
TAGDECK_API int32_t tagdeck_frames_version(const tagdeck_frames* frames);
TAGDECK_API int32_t tagdeck_frames_record_track(const tagdeck_frames* frames);

/* The number of frames; the INDEX-th frame's number of fields; and its FIELD-th field: its
 * name ("code", "flags", "size", "text", "description", "language", "url", "mime",
 * "picture_type", "picture_type_name", "bytes", "readable"), its value as text (numbers
 * in decimal, Booleans as true / false) and its kind ("text", "number" or "boolean").
 * The texts stay valid until the frames are freed. */
TAGDECK_API int32_t tagdeck_frames_count(const tagdeck_frames* frames);
TAGDECK_API int32_t tagdeck_frame_field_count(const tagdeck_frames* frames, int32_t index);
TAGDECK_API int tagdeck_frame_field(const tagdeck_frames* frames, int32_t index, int32_t field, const char** name,
                                    const char** value, const char** kind);

/* A picture type from a number "0"-"20" or a name ("front cover", "front", "back" ...);
 * -1 for anything else. */
TAGDECK_API int32_t tagdeck_picture_type(const char* text);

/* The picture of TYPE (0-20; -1: the front cover, else the first picture) of the file at
 * PATH: its image and MIME type in memory freed with tagdeck_free (MIME may be NULL), and
 * the image's length; *IMAGE stays NULL when the file has no such picture. 0 when the file
 * was read; else the number of the error that kept it from being read, or -1 for a NULL
 * argument or a TYPE out of range. */
TAGDECK_API int tagdeck_picture_read(const char* path, int32_t type, unsigned char** image, size_t* length, char** mime);

/* Frees memory the library handed out (tagdeck_get_text); NULL does nothing. */
TAGDECK_API void tagdeck_free(void* memory);

#ifdef __cplusplus
}
#endif

#endif /* TAGDECK_TAGDECK_H */
