// Reading time of full-size synthetic modules through the db/ layer, beside
// the command-line tool of the same database kind on the same table in the
// same run.
//
//   dbread_bench [DIR]     DIR keeps the generated modules (default: a
//                          temporary folder, removed at the end)
//
// For each module it prints the best of several runs of: our reader opening
// the file and reading every row's fields the way the converter does, and
// the tool: `mdb-export FILE TABLE > /dev/null` for the Access modules,
// `sqlite3 FILE 'select * from TABLE' > /dev/null` for the SQLite Bible;
// then ours / tool.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/dbread/synthetic_modules.h"
#include "db/access_reader.h"
#include "tools/mksqlite/sqlite_writer.h"

// Times the db/ reader against an outside export tool on each module, taking the fastest of
// several runs for both. main pairs each TModule with a generator lambda and writes a module's
// file only when it is missing. It then reads the file once through ReadThroughDb to check the row
// count, and only after that times ReadThroughDb and RunTool with Seconds. environ is declared
// here so that posix_spawnp can hand the benchmark's own environment to the tool.
extern char** environ;

namespace {

using namespace tovra;
namespace fs = std::filesystem;

// Each measurement repeats its work this many times; Seconds reports only the shortest run.
constexpr int kRuns = 5;

double Seconds(const std::function<void()>& work) {
    // The start value is above any real duration, so the first run always replaces it.
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        // The steady clock is used because wall-clock adjustments cannot move it during a run.
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs a tool with its output thrown away; false when it fails.
bool RunTool(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets /dev/null as standard output before it starts, so the tool's export text is
    // discarded without a shell; its standard error still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // posix_spawnp wants mutable char pointers, hence the const_cast; the strings in args outlive
    // the call, and the list must end in nullptr.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0], so "sqlite3" and "mdb-export" need no full path; a
    // nonzero rc means the child never started.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // Only a normal exit with status 0 counts as success; a tool killed by a signal or exiting
    // nonzero fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One benchmark file: the table to read, which fields ReadThroughDb reads as integers and which as
// strings, and the row count a correct read must return; sqlite picks the tool in Tool().
struct TModule {
    std::string file;
    std::string table;
    std::vector<std::string> integerFields;
    std::vector<std::string> stringFields;
    size_t expectedRows;
    bool sqlite = false;

    std::vector<std::string> Tool() const {
        // For SQLite the whole query is one argument; mdb-export takes the table name as its own
        // argument.
        if (sqlite) return {"sqlite3", file, "select * from " + table};
        return {"mdb-export", file, table};
    }
};

// Reads every row as the converter does; returns rows and bytes read.
std::pair<size_t, size_t> ReadThroughDb(const TModule& m) {
    TAccessConnection connection;
    // The same Access classes open every module here, the .bblx included; the file goes in the
    // Data Source part of the connection string.
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m.file + ";");
    connection.Open();
    TAccessTable table(connection);
    table.Open(m.table);
    size_t rows = 0;
    size_t bytes = 0;
    while (!table.Eof()) {
        // Integers add only their lowest bit and strings their length, so every field read feeds a
        // value that is returned.
        for (const auto& f : m.integerFields)
            bytes += static_cast<size_t>(table.FieldByName(f).AsInteger() & 1);
        for (const auto& f : m.stringFields) bytes += table.FieldByName(f).AsString().size();
        ++rows;
        table.Next();
    }
    table.Close();
    connection.Close();
    return {rows, bytes};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Any first argument is taken as the folder to keep. Without one, the folder name carries
        // the process id, so runs in parallel do not share files.
        const bool keep = argc > 1;
        const fs::path dir =
            keep ? fs::path(argv[1])
                 : fs::temp_directory_path() / ("tovra-dbread-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const auto versification = bench::LoadVersification(bench::DefaultVersificationPath());
        struct TEntry {
            TModule module;
            std::function<mkmdb::TDatabaseDef()> make;
        };
        // Each generator lambda runs only when its file is missing, so a kept folder skips
        // generation on later runs. The versification captured by reference lives until main
        // returns.
        std::vector<TEntry> entries = {
            {{(dir / "bench-bible.bbl").string(),
              "Bible",
              {"Book ID", "Chapter", "Verse"},
              {"Scripture"},
              31102},
             [&] { return bench::SyntheticBible(versification); }},
            {{(dir / "bench-dictionary.dct").string(),
              "Dictionary",
              {},
              {"Definition", "Topic"},
              14000},
             [] { return bench::SyntheticDictionary(14000); }},
            {{(dir / "bench-topics.top").string(), "Topic Notes", {}, {"Comments", "Title"}, 5000},
             [] { return bench::SyntheticTopics(5000); }},
            {{(dir / "bench-commentary.cmt").string(),
              "Commentary",
              {"Book ID", "Chapter", "Start Verse"},
              {"Comments"},
              20000},
             [&] { return bench::SyntheticCommentary(versification, 20000); }},
            {{(dir / "bench-bible.bblx").string(),
              "Bible",
              {"Book", "Chapter", "Verse"},
              {"Scripture"},
              31102,
              true},
             [&] { return bench::SyntheticSqliteBible(versification); }},
        };
        std::printf("%-22s %8s %10s %12s %12s %12s %8s\n", "module", "rows", "MB", "ours (s)",
                    "tool", "tool (s)", "ratio");
        for (auto& e : entries) {
            // An existing file is reused as it is, whatever wrote it.
            if (!fs::exists(e.module.file)) {
                if (e.module.sqlite)
                    mksqlite::WriteSqliteFile(e.make(), e.module.file);
                else
                    mkmdb::WriteJetFile(e.make(), e.module.file);
            }
            // The untimed first read checks the row count, so a wrong reader is never timed; a
            // mismatch ends the run with status 1.
            const auto [rows, bytes] = ReadThroughDb(e.module);
            if (rows != e.module.expectedRows) {
                std::fprintf(stderr, "%s: read %zu rows, expected %zu\n", e.module.file.c_str(),
                             rows, e.module.expectedRows);
                return 1;
            }
            (void)bytes;
            const double ours = Seconds([&] { ReadThroughDb(e.module); });
            bool exported = true;
            const std::vector<std::string> tool = e.module.Tool();
            // exported is combined over all kRuns runs, so one failed run is enough to stop the
            // benchmark.
            const double theirs = Seconds([&] { exported = RunTool(tool) && exported; });
            if (!exported) {
                std::fprintf(stderr, "%s failed on %s\n", tool[0].c_str(), e.module.file.c_str());
                return 1;
            }
            // A ratio above 1 means our reader was slower than the tool. MB is file_size divided
            // by 1e6.
            std::printf("%-22s %8zu %10.1f %12.3f %12s %12.3f %8.2f\n",
                        fs::path(e.module.file).filename().c_str(), rows,
                        static_cast<double>(fs::file_size(e.module.file)) / 1e6, ours,
                        tool[0].c_str(), theirs, ours / theirs);
        }
        // Only the temporary folder is removed; a folder named on the command line keeps its
        // modules.
        if (!keep) fs::remove_all(dir);
    } catch (const std::exception& e) {
        // Failures to generate, read or reach the filesystem end here with status 1.
        std::fprintf(stderr, "dbread_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
