// Third-party dBASE tools of the tests: tables written by python3-dbf, and what python3-dbfread
// and shapelib's dbfdump read from a file. The tools run as the system's own Python, which has
// the Debian modules.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korva::test {

inline const char* system_python() { return "/usr/bin/python3"; }

inline bool have_dbf_tools() {
    const std::string check = std::string(system_python()) +
                              " -c 'import dbf, dbfread' >/dev/null 2>&1 && command -v dbfdump "
                              ">/dev/null 2>&1";
    return std::system(check.c_str()) == 0;
}

// Output of a command (stdout and stderr), and its status.
struct tool_result {
    int status = -1;
    std::string out;
};
inline tool_result run_tool(const std::string& cmd) {
    tool_result r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

// Runs a Python program with the system's Python; its output.
inline tool_result run_python(const std::filesystem::path& dir, const std::string& program) {
    const std::filesystem::path script = dir / "tool.py";
    std::ofstream(script) << program;
    return run_tool(std::string(system_python()) + " '" + script.string() + "'");
}

// An empty dBASE III table written by python3-dbf with the field list
// ("name C(10); qty N(4,0) ...").
inline tool_result write_dbf(const std::filesystem::path& path, const std::string& spec) {
    return run_python(path.parent_path(),
                      "import dbf\n"
                      "t = dbf.Table(r'''" + path.string() + "''', '" + spec + "', dbf_type='db3')\n"
                      "t.open(dbf.READ_WRITE)\n"
                      "t.close()\n");
}

// The header and fields as python3-dbfread reads them: "version headerlen recordlen" on the
// first line, then "NAME T length decimals" per field.
inline tool_result dbfread_fields(const std::filesystem::path& path) {
    return run_python(path.parent_path(),
                      "import dbfread\n"
                      "t = dbfread.DBF(r'''" + path.string() + "''', load=True)\n"
                      "print(hex(t.header.dbversion), t.header.headerlen, t.header.recordlen, "
                      "len(t.records))\n"
                      "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n");
}

// shapelib's dbfdump -h: one "Field k: Type=..., Title=`NAME', Width=w, Decimals=d" per field.
inline tool_result dbfdump_fields(const std::filesystem::path& path) {
    return run_tool("dbfdump -h '" + path.string() + "'");
}

}  // namespace korva::test
