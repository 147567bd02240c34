/* The descriptor header compiled as C, as the headers generated for an application use it. */
#include "records/dbinfo.h"

/* Key rows are written flat, as the generator writes them. */
#pragma GCC diagnostic ignored "-Wmissing-braces"

static struct fldinfx c_fields[] = {
    {"custno", CHRTYP, 6, 0, "XXXXXX"},
    {"balance", DBLTYP, sizeof(double), 0, "z,zzz,zz9.99"},
    {"notes", MEMTYP, 1024, 0, ""},
    {NULL, 0, 0, 0, NULL},
};

static struct keyinfo c_keys[] = {
    {1, UNQ, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

/* What C made of the tables, for the C++ side to compare. */
int c_dbinfo_layout(int what) {
    switch (what) {
        case 0: return (int)sizeof(struct fldinfx);
        case 1: return (int)sizeof(struct keyinfo);
        case 2: return (int)offsetof(struct keyinfo, seglen);
        case 3: return c_fields[1].fldtype;
        case 4: return c_keys[0].seglen[0];
        case 5: return c_keys[0].keytype;
        default: return c_keys[1].segcnt;
    }
}
