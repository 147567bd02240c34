// The two word tables, in their given order, and the checks that walk them.
#include "foundation/idents.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/strings.h"

namespace korva {

namespace {

// Screens names against two fixed word lists, one of C, run-time and DOS names and one of SQL
// words. Both lookups share one linear, exact-match search, and the checkers lower-case the
// caller's buffer before searching because the lists hold lower-case words only. The two checks
// are independent: "select" passes check_ident but is refused by check_sqlword, so a name that
// must satisfy both needs both calls. Some words, such as "date", stand in both lists.
const char* const reserved_idents[] = {
    "help", "error", "get", "put", "new", "zero", "fill", "comp", "extra", "menu",
    "prn", "lpt1", "lpt2", "lpt3", "com1", "com2", "com3", "com4", "nul", "aux", "con",
    "auto", "break", "case", "char", "continue", "default", "do", "double", "else", "enum",
    "extern", "float", "for", "goto", "if", "int", "long", "register", "return", "short",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "while",
    "rec", "term", "next", "const", "volatile", "time", "date",
};
// Pins the entry count at build time. A forgotten comma would join two adjacent literals, so "int"
// "long" would become the single word "intlong" and the count would drop to 56.
static_assert(sizeof reserved_idents / sizeof *reserved_idents == 57);

// Alphabetical order restarts at "assert" and again at "access", so the table as a whole is
// unsorted and a binary search would miss entries.
const char* const sql_words[] = {
    "add", "all", "alter", "and", "any", "as", "asc", "between", "by", "char", "column",
    "connect", "create", "database", "date", "dba", "decimal", "delete", "desc", "distinct",
    "drop", "else", "exclusive", "float", "for", "from", "grant", "if", "in", "index", "insert",
    "integer", "into", "is", "like", "lock", "mode", "modify", "not", "null", "of", "on",
    "option", "or", "order", "privileges", "public", "resource", "revoke", "row", "rowid",
    "select", "set", "share", "smallint", "space", "start", "synonym", "table", "then", "to",
    "union", "unique", "update", "using", "values", "view", "where", "with", "assert", "assign",
    "at", "cluster", "compress", "contain", "contains", "crash", "current", "datapages",
    "definition", "does", "each", "endif", "evaluate", "file", "ifdef", "image", "immediate",
    "increment", "indexed", "indexpages", "initial", "intersec", "level", "list", "long",
    "maxextents", "minus", "move", "new", "nocompress", "nosyssort", "nowaint", "number", "old",
    "optimize", "oracle", "partition", "pctfree", "prior", "rownum", "rows", "run", "size",
    "statement", "sysdate", "syssort", "trigger", "uid", "user", "validate", "varchar",
    "vargraphic", "access", "after", "allowing", "attribute", "attributes", "autonext",
    "average", "avg", "before", "begin", "bell", "bottom", "check", "clipped", "close",
    "columns", "comment", "comments", "commit", "composites", "continue", "count", "day",
    "declare", "default", "define", "delimiters", "display", "displayonly", "do", "downshift",
    "editadd", "editupdate", "end", "every", "exists", "exitnow", "fetch", "first", "foreach",
    "form", "format", "group", "having", "header", "headings", "help", "include", "info",
    "input", "instructions", "joining", "last", "left", "length", "let", "line", "lineno",
    "lines", "load", "log", "lookup", "margin", "master", "matches", "max", "mdy", "min",
    "money", "month", "need", "nextfield", "noentry", "noupdate", "outer", "output", "page",
    "pageno", "param", "pause", "percent", "picture", "pipe", "print", "printer", "prompt",
    "query", "queryclear", "remove", "rename", "repair", "report", "required", "reverse",
    "right", "rollback", "rollforward", "screen", "serial", "skip", "smallfloat", "some",
    "spaces", "statistics", "status", "step", "sum", "systables", "tables", "temp", "time",
    "today", "top", "total", "trailer", "type", "unload", "unlock", "upshift", "variable",
    "verify", "weekday", "while", "without", "work", "year", "zerofill",
};
static_assert(sizeof sql_words / sizeof *sql_words == 250);

// N is deduced from the array reference, so the loop needs no end marker or separate count. A
// plain pointer parameter would lose that bound.
template <size_t N>
bool in_table(const char* const (&table)[N], const char* name) {
    for (const char* w : table)
        if (strcmp(w, name) == 0) return true;
    return false;
}

}  // namespace

bool reserved_ident(const char* name) { return in_table(reserved_idents, name); }
bool sql_word(const char* name) { return in_table(sql_words, name); }

int check_ident(char* name) {
    // An empty name is refused silently; the refusals below report a message first.
    if (!name[0]) return 1;
    // Tested before the lower-casing, so "2Nd" is reported as typed and the buffer stays
    // unchanged.
    if (name[0] >= '0' && name[0] <= '9') {
        report_error("Invalid identifier ^%s^\ncannot begin with a number", name);
        return 1;
    }
    // The search is case-sensitive, so "Double" is found only once it has become "double". The
    // buffer stays lower-cased even when the name is refused.
    lower_str(name);
    if (reserved_ident(name)) {
        report_error("Identifier ^%s^ is reserved\nby Korva or the compiler", name);
        return 1;
    }
    return 0;
}

// An empty name matches no entry and gives 0 here, whereas check_ident refuses it.
int check_sqlword(char* name) {
    lower_str(name);
    if (sql_word(name)) {
        report_error("Identifier ^%s^ is an SQL reserved word", name);
        return 1;
    }
    return 0;
}

}  // namespace korva
