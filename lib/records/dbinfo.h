/* Field and key descriptors of the record access layer, and the type and key-kind codes.
 * Plain C: the headers that the table program generates for an application include this file,
 * so it compiles as C (gcc) as well as C++. The layer (dblayer.h) and the built-in back end
 * (flatfile.h) read these tables; their owners fill in fldstart and segstart at run time. */
#ifndef KORVA_RECORDS_DBINFO_H
#define KORVA_RECORDS_DBINFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
namespace korva {
#endif

/* Type codes of fldinfx.fldtype. */
#define CHRTYP 0 /* characters, compared as bytes */
#define INTTYP 1 /* signed 16-bit integer */
#define LNGTYP 2 /* signed 32-bit integer */
#define FLTTYP 3 /* 4-byte float */
#define DBLTYP 4 /* 8-byte double */
#define DATTYP 5 /* date as text, compared as bytes */
#define MEMTYP 6 /* memo field, never a key segment */
#define DATLNG 8 /* date held as a 32-bit integer; open_file makes it of a DATTYP of length 4 */

/* Key kinds of keyinfo.keytype. */
#define DUP 0 /* duplicates allowed */
#define UNQ 1 /* unique */

/* One field descriptor; a table of them ends with a row whose fldname is NULL. */
struct fldinfx {
    const char* fldname;
    int16_t fldtype;
    int16_t fldlen;
    int16_t fldstart; /* byte offset in the record */
    const char* fldmask; /* picture mask, or NULL */
};

/* One key descriptor; a table of them ends with a row whose segcnt is -1. */
struct keyinfo {
    int16_t segcnt; /* 1 to 5 */
    int16_t keytype; /* DUP or UNQ */
    int16_t segstart[5]; /* byte offsets in the record */
    int16_t seglen[5];
    int16_t segfld[5]; /* rows of the fldinfx table */
};

#ifdef __cplusplus
} /* namespace korva */
#endif

#endif
