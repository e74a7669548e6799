// tovra-modulegen [--html] OUTDIR [VERSIFICATION]: writes the full-size
// synthetic modules bench-bible.bbl (31,102 verses), bench-dictionary.dct
// (14,000 entries), bench-topics.top (5,000 topics), bench-commentary.cmt
// (book, chapter and 20,000 verse notes) and the SQLite Bible bench-bible.bblx
// (the same 31,102 verses) into OUTDIR. With --html it writes e-Sword 11
// SQLite modules whose texts are HTML instead: bench-bible-html.bblx (the
// verses of bench-bible.bblx), bench-dictionary-html.dctx (14,000 entries)
// and bench-commentary-html.cmtx (book, chapter and 20,000 verse notes).
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/dbread/synthetic_modules.h"
#include "tools/mksqlite/sqlite_writer.h"

int main(int argc, char** argv) {
    const bool html = argc >= 2 && std::string(argv[1]) == "--html";
    const int first = html ? 2 : 1;
    // An option it does not know (--help) is no folder to write into.
    if (argc - first < 1 || argc - first > 2 || argv[first][0] == '-') {
        std::fprintf(stderr, "usage: tovra-modulegen [--html] OUTDIR [VERSIFICATION]\n");
        return 2;
    }
    using namespace tovra;
    try {
        const std::filesystem::path dir = argv[first];
        std::filesystem::create_directories(dir);
        const auto versification = bench::LoadVersification(
            argc - first == 2 ? argv[first + 1] : bench::DefaultVersificationPath());
        struct TModule {
            const char* name;
            mkmdb::TDatabaseDef db;
            bool sqlite;
        };
        std::vector<TModule> modules;
        if (html) {
            modules.push_back(
                {"bench-bible-html.bblx", bench::SyntheticHtmlBible(versification), true});
            modules.push_back(
                {"bench-dictionary-html.dctx", bench::SyntheticHtmlDictionary(14000), true});
            modules.push_back({"bench-commentary-html.cmtx",
                               bench::SyntheticHtmlCommentary(versification, 20000), true});
        } else {
            modules.push_back({"bench-bible.bbl", bench::SyntheticBible(versification), false});
            modules.push_back({"bench-dictionary.dct", bench::SyntheticDictionary(14000), false});
            modules.push_back({"bench-topics.top", bench::SyntheticTopics(5000), false});
            modules.push_back(
                {"bench-commentary.cmt", bench::SyntheticCommentary(versification, 20000), false});
            modules.push_back(
                {"bench-bible.bblx", bench::SyntheticSqliteBible(versification), true});
        }
        for (const auto& m : modules) {
            const auto start = std::chrono::steady_clock::now();
            if (m.sqlite)
                mksqlite::WriteSqliteFile(m.db, (dir / m.name).string());
            else
                mkmdb::WriteJetFile(m.db, (dir / m.name).string());
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-22s %8zu rows  %10ju bytes  written in %.3f s\n", m.name,
                        m.db.tables.back().rows.size(),
                        static_cast<uintmax_t>(std::filesystem::file_size(dir / m.name)), s);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovra-modulegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
