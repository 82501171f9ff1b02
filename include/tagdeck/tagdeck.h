/* The C interface of TagDeck: the RE3 control as an automation host sees it. */
#ifndef TAGDECK_TAGDECK_H
#define TAGDECK_TAGDECK_H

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
 * call on this thread. Either out-pointer may be NULL. */
TAGDECK_API int32_t tagdeck_last_error(const char** source, const char** description);

/* Frees memory the library handed out (tagdeck_get_text); NULL does nothing. */
TAGDECK_API void tagdeck_free(void* memory);

#ifdef __cplusplus
}
#endif

#endif /* TAGDECK_TAGDECK_H */
