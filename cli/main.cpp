// tovra-cli: the conversion run from the command line.
//
// Runs the same conversion as the window's "Go" over the files given, in the
// order given, and prints every status log line as it is appended. Options
// override the stored settings for this run only; the store is never
// written.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/error_report.h"
#include "engine/settings.h"
#include "engine/store_settings.h"
#include "platform/settings_store.h"
#include "refbible/module.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitError = 2;

const char kUsage[] =
    "Usage: tovra-cli [--out DIR] [--remove-fonts | --keep-fonts] [--module PATH] [--jobs N] "
    "FILE...\n"
    "\n"
    "Converts e-Sword module databases into Loom input text files named\n"
    "DIR/<name>_loom.txt, in the order given, and prints the status log as it\n"
    "goes. It reads the Access modules of e-Sword up to version 8 (.bbl, .cmt,\n"
    ".dct, .top, .dev, .not, .mdb), the SQLite modules of e-Sword 9 and later\n"
    "(.bblx, .cmtx, .dctx, .lexx, .topx, .refx, .devx, .notx) and those of\n"
    "e-Sword HD, X and 11+ (.bbli, .cmti, .dcti, .lexi, .refi); the file's\n"
    "contents, not its name, decide which.\n"
    "\n"
    "Options:\n"
    "  --out DIR        output folder (default: the stored \"OutFolder\" setting,\n"
    "                   else the documents folder)\n"
    "  --remove-fonts   delete font tags from dictionary, topic and commentary\n"
    "                   HTML and write Bible verses as plain text\n"
    "  --keep-fonts     keep them (default: the stored \"RemoveFonts\" setting,\n"
    "                   else remove)\n"
    "  --module PATH    the Lectern 5 KJV reference module kjv.lt5bible (default:\n"
    "                   the stored \"LT5Bible\" setting, else the bundled module)\n"
    "  --jobs N         convert entries on N threads, 1 to 64 (default: the\n"
    "                   number of processors this program may use); the output\n"
    "                   is the same whatever the number\n"
    "  --help           show this text\n"
    "\n"
    "The settings are read from the same store as the window uses; this program\n"
    "never changes them.\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when some file failed (its\n"
    "log line says why), 2 when the run could not start or an unexpected error\n"
    "ended it (the message goes to standard error).\n";

// A status log that writes each line to standard output as soon as it is appended. Clear does
// nothing, so earlier lines stay on the console.
class ConsoleLog : public tovra::TStatusLog {
  public:
    void Append(const std::string& line) override {
        // Writing with an explicit length puts out the whole line, even past a NUL byte. The flush
        // after each line shows progress at once when output goes to a pipe or file.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void Clear() override {}
};

// Upper bound shared by ParseJobs and TCommandLine; the --jobs error message spells out 64 itself,
// so the two must change together.
constexpr unsigned kMaxJobs = 64;

// A job count of 1 to kMaxJobs, written in decimal digits; 0 otherwise.
unsigned ParseJobs(const std::string& text) {
    // Texts longer than two characters are refused before the loop, so the value cannot overflow.
    // For example "064" is refused, "01" gives 1, and "0" or "00" give 0, which callers read as
    // invalid.
    if (text.empty() || text.size() > 2) return 0;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // For example "65" parses to 65 and comes back as 0, while "64" stays 64.
    return value <= kMaxJobs ? value : 0;
}

// Returns kExitError so callers can write "return Fail(...)" to end parsing with status 2.
int Fail(const std::string& message) {
    std::cerr << "tovra-cli: " << message << "\n"
              << "Try 'tovra-cli --help'.\n";
    return kExitError;
}

// What the command line asks for.
struct TCommandLine {
    std::vector<std::string> files;
    std::string outFolder, modulePath;
    bool haveOut = false, haveModule = false;
    int fontsChoice = -1;  // -1 stored setting, 0 keep, 1 remove
    // The processor count is taken when the struct is built; a later --jobs replaces it.
    unsigned jobs = tovra::UsableProcessorCount();
};

// Reads the arguments into `line`. Returns the exit status when the program
// ends here (--help, or a usage error, reported), -1 when it goes on.
int ParseCommandLine(int argc, char** argv, TCommandLine& line) {
    // After "--", every argument is a file, even one that starts with '-'.
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An empty argument and a lone "-" are kept as file names as they stand.
        if (optionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
            line.files.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            // --help ends parsing at once with status 0, so the arguments after it are never
            // checked.
            return kExitConverted;
        } else if (arg == "--out" || arg == "--module") {
            // The spaced form takes the next argument whatever it is, even one that begins with
            // "--".
            if (i + 1 >= argc) return Fail("option " + arg + " needs a value");
            (arg == "--out" ? line.outFolder : line.modulePath) = argv[++i];
            (arg == "--out" ? line.haveOut : line.haveModule) = true;
        } else if (arg.rfind("--out=", 0) == 0) {
            // substr(6) skips "--out="; an empty value is accepted and still counts as given.
            line.outFolder = arg.substr(6);
            line.haveOut = true;
        } else if (arg.rfind("--module=", 0) == 0) {
            line.modulePath = arg.substr(9);
            line.haveModule = true;
        } else if (arg == "--jobs" || arg.rfind("--jobs=", 0) == 0) {
            std::string value;
            if (arg == "--jobs") {
                if (i + 1 >= argc) return Fail("option --jobs needs a value");
                value = argv[++i];
            } else {
                // "--jobs=" leaves an empty value, which ParseJobs turns into 0 and so into a
                // usage error.
                value = arg.substr(7);
            }
            line.jobs = ParseJobs(value);
            if (line.jobs == 0)
                return Fail("--jobs takes a number from 1 to 64, not '" + value + "'");
        } else if (arg == "--remove-fonts") {
            // When both font options appear, the last one wins.
            line.fontsChoice = 1;
        } else if (arg == "--keep-fonts") {
            line.fontsChoice = 0;
        } else {
            return Fail("unknown option '" + arg + "'");
        }
    }
    // Checked only after all arguments are read, so an unknown option is reported ahead of a
    // missing file.
    if (line.files.empty()) return Fail("no input file given");
    // No exit status is negative, so main can tell "go on" from "stop" by status >= 0.
    return -1;
}

// Loads the reference module and converts the files; returns the exit
// status.
int Convert(TCommandLine& line) {
    tovra::TSettingsStore store;
    // Store warnings go to standard error with the program prefix and do not stop the run.
    store.SetWarningHandler(
        [](const std::string& warning) { std::cerr << "tovra-cli: " << warning << "\n"; });
    tovra::TStoreRunSettings settings(store);
    if (line.haveOut) settings.OverrideOutFolder(line.outFolder);
    // The overrides change only this run's settings object; the store itself is left as it was.
    if (line.fontsChoice >= 0) settings.OverrideRemoveFonts(line.fontsChoice == 1);

    try {
        // The store is read only when --module was not given. This sits inside the outer try, so a
        // failure here also ends with status 2.
        if (!line.haveModule) line.modulePath = tovra::ReadLT5Bible(store);
        std::unique_ptr<tovra::TLTBibleModule> module;
        try {
            // The module load has its own catch, so a module that cannot load ends the run before
            // any log line is printed.
            module = std::make_unique<tovra::TLTBibleModule>(line.modulePath);
        } catch (const std::exception& e) {
            std::cerr << tovra::ErrorReportText(e.what()) << "\n";
            return kExitError;
        }
        ConsoleLog log;
        log.Append("LT5 KJV Module loaded: " + line.modulePath);
        // The engine gets a raw pointer to the module. The module is declared earlier in this
        // scope, so it outlives the engine.
        tovra::TConversionEngine engine(settings, log, module.get(), line.jobs);
        tovra::TRunView view;
        tovra::TRunSummary summary = engine.Run(line.files, view);
        // Status 1 as soon as any file failed, even when others converted.
        return summary.failed == 0 ? kExitConverted : kExitFileFailed;
    } catch (const std::exception& e) {
        // Standard output is flushed first, so log output already written comes before the error
        // message when both streams share a terminal.
        std::fflush(stdout);
        std::cerr << tovra::ErrorReportText(e.what()) << "\n";
        return kExitError;
    }
}

}  // namespace

int main(int argc, char** argv) {
    TCommandLine line;
    const int status = ParseCommandLine(argc, argv, line);
    if (status >= 0) return status;
    return Convert(line);
}
