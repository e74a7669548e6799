// The window's commands: the input file chooser, the output folder chooser,
// the font option, "Go" and the standard error report.
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "app/application_title.h"
#include "app_fixture.h"
#include "engine/output_file.h"

namespace tovra::test_support {
namespace {

using CommandsTest = AppTest;

// Each click on the input button takes the next scripted chooser answer. A list replaces both
// SelectedFiles and the list memo, and a cancel leaves the last list in place.
TEST_F(CommandsTest, InputChooserReplacesTheListAndCancelKeepsIt) {
    TForm1& form = StartReady();
    // Before any choice the memo holds only this prompt line while SelectedFiles stays empty, so
    // the prompt is display text and never a selected file.
    EXPECT_EQ(Lines(form.MemoInFileList),
              std::vector<std::string>{"<--- select file(s) to convert"});
    EXPECT_TRUE(form.SelectedFiles.empty());

    // The first list is out of alphabetical order (b, a, c), so a window that sorted the chosen
    // files would fail the next check.
    const std::vector<std::string> first = {temp_ / "b.bbl", temp_ / "a.dct", temp_ / "c.top"};
    const std::vector<std::string> second = {temp_ / "z.cmt"};
    // The answers are used in order: the first list, then the second, then std::nullopt, which the
    // scripted dialogs return as a cancelled chooser.
    dialogs_.fileAnswers = {first, second, std::nullopt};

    form.ButtonChooseInput->click();
    EXPECT_EQ(form.SelectedFiles, first);  // in the chooser's order
    EXPECT_EQ(Lines(form.MemoInFileList), first);

    form.ButtonChooseInput->click();
    EXPECT_EQ(form.SelectedFiles, second);
    EXPECT_EQ(Lines(form.MemoInFileList), second);

    form.ButtonChooseInput->click();  // cancelled
    EXPECT_EQ(form.SelectedFiles, second);
    EXPECT_EQ(Lines(form.MemoInFileList), second);

    // A chooser is recorded for every click, the cancelled one included, so there are three. Only
    // the first one's settings are checked, since every click builds them the same way.
    ASSERT_EQ(dialogs_.fileChoosers.size(), 3u);
    const TOpenDialog& chooser = dialogs_.fileChoosers[0];
    EXPECT_EQ(chooser.Title, "Select Input File(s)");
    EXPECT_EQ(chooser.Filter,
              "e-Sword "
              "Modules|*.bbl;*.top;*.cmt;*.dct;*.not;*.dev;*.bblx;*.topx;*.cmtx;*.dctx;*.notx;*."
              "lexx;*.refx;"
              "*.devx;*.bbli;*.cmti;*.dcti;*.lexi;*.refi|"
              "e-Sword MS Access Databases|*.bbl;*.top;*.cmt;*.dct; *.not;*.dev|"
              "e-Sword 9+ SQLite Databases|*.bblx;*.topx;*.cmtx;*.dctx;*.notx;*.lexx;*.refx;*.devx|"
              "e-Sword HD, X and 11+ SQLite Databases|*.bbli;*.cmti;*.dcti;*.lexi;*.refi|"
              "MS Access Database|*.mdb|All Files|*.*");
    // The filter is the pipe-separated name|patterns form that QtNameFilters turns into Qt name
    // filters (see FileFilterTest), and FilterIndex picks among those pairs.
    EXPECT_EQ(chooser.FilterIndex, 1);
    EXPECT_TRUE(chooser.AllowMultiSelect);
    EXPECT_TRUE(chooser.FileMustExist);
    EXPECT_TRUE(chooser.PathMustExist);
}

TEST_F(CommandsTest, OutputFolderChooserStoresTheChoiceAndCancelChangesNothing) {
    // The folder is written through store_ before Start, so the label can only show it if the
    // window reads the shared settings file when it is created.
    WriteOutFolder(store_, temp_ / "before");
    TForm1& form = StartReady();
    EXPECT_EQ(form.LabelOutFolder->text().toStdString(), temp_ / "before");

    // The first click cancels and the second chooses "after". The cancel must change neither the
    // stored value nor the label.
    dialogs_.folderAnswers = {std::nullopt, temp_ / "after"};
    form.ButtonOutFolder->click();  // cancelled
    EXPECT_EQ(ReadOutFolder(store_), temp_ / "before");
    EXPECT_EQ(form.LabelOutFolder->text().toStdString(), temp_ / "before");

    form.ButtonOutFolder->click();
    EXPECT_EQ(ReadOutFolder(store_), temp_ / "after");
    EXPECT_EQ(form.LabelOutFolder->text().toStdString(), temp_ / "after");

    ASSERT_EQ(dialogs_.folderChoosers.size(), 2u);
    EXPECT_EQ(dialogs_.folderChoosers[0].Title, "Select Output Folder");
    // The chooser opens at the stored folder.
    EXPECT_EQ(dialogs_.folderChoosers[0].SelectedFolder, temp_ / "before");
    // Two choosers are recorded because the cancelled click opened one too.
    EXPECT_TRUE(dialogs_.folderChoosers[0].NewFolderButton);
}

// The box starts checked, so the clicks give false, true, false. After every click the file, read
// back through the separate store_ on the same path, holds "1" or "0" under kSettingsSection.
TEST_F(CommandsTest, EveryChangeOfTheOptionIsStored) {
    TForm1& form = StartReady();
    for (bool checked : {false, true, false}) {
        form.CheckBoxRemoveFont->click();
        EXPECT_EQ(form.CheckBoxRemoveFont->isChecked(), checked);
        EXPECT_EQ(store_.ReadString(kSettingsSection, "RemoveFonts", ""), checked ? "1" : "0");
    }
}

// With nothing selected, Go writes just this one line to the log and leaves no override cursor
// behind.
TEST_F(CommandsTest, GoWithoutFilesLogsOneLine) {
    TForm1& form = StartReady();
    form.ButtonGo->click();
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Please select files to convert."});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The middle input is not an Access database. Its failure is logged and the run goes on to the
// third file, with no error dialog.
TEST_F(CommandsTest, GoConvertsTheSelectedFilesUnderTheWaitCursor) {
    const std::string dict = Database("dictionary.dct");
    const std::string bad = Database("not-access.top");
    const std::string topics = Database("topics.top");
    const std::string out = temp_ / "out";
    std::filesystem::create_directories(out);
    WriteOutFolder(store_, out);
    TForm1& form = StartReady();
    dialogs_.fileAnswers = {std::vector<std::string>{dict, bad, topics}};
    form.ButtonChooseInput->click();

    // Every line of the run is appended under the wait cursor.
    std::vector<bool> waitCursorAtLine;
    // textChanged fires for every change of the log, including the clearing at the start of the
    // run, so waitCursorAtLine gets one entry per change.
    QObject::connect(form.MemoStatus, &QPlainTextEdit::textChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorAtLine.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    });
    form.ButtonGo->click();

    // Every file's part of the log begins with a rule, the quoted path and "Opening Database."; a
    // converted file then adds three lines and a failed one a single FAILED line that quotes the
    // error.
    auto block = [](const std::string& path) {
        return std::vector<std::string>{"--------------", "Converting file: \"" + path + "\"",
                                        "Opening Database."};
    };
    std::vector<std::string> expected;
    auto add = [&](const std::vector<std::string>& lines) {
        expected.insert(expected.end(), lines.begin(), lines.end());
    };
    add(block(dict));
    add({"Extracting entries from DICTIONARY.", "Converting RTF to HTML...",
         "Writing entries to \"" + OutputFilePath(out, dict) + "\""});
    add(block(bad));
    add({"FAILED TO OPEN DATABASE: \"Unrecognized database format '" + bad + "'.\""});
    add(block(topics));
    add({"Extracting entries from TOPICS.", "Converting RTF to HTML...",
         "Writing entries to \"" + OutputFilePath(out, topics) + "\""});
    // The run ends with a blank line, a rule and "Done.", and these come after the last file's
    // lines.
    add({"", "========================", "Done."});
    EXPECT_EQ(LogLines(), expected);

    EXPECT_TRUE(std::filesystem::exists(OutputFilePath(out, dict)));
    EXPECT_TRUE(std::filesystem::exists(OutputFilePath(out, topics)));
    // A file that failed to open produces no output file.
    EXPECT_FALSE(std::filesystem::exists(OutputFilePath(out, bad)));
    EXPECT_TRUE(dialogs_.errors.empty());
    // The closing lines come after the cursor is restored; the cleared log
    // and every file line before.
    ASSERT_GE(waitCursorAtLine.size(), 4u);
    // The last three events are the closing lines, which come after the cursor is restored. For
    // example, with 20 events, events 0 to 16 must see the wait cursor and events 17 to 19 must
    // not. The ASSERT_GE of 4 makes sure at least one event comes before them.
    const size_t fileLines = waitCursorAtLine.size() - 3;
    for (size_t i = 0; i < fileLines; ++i) EXPECT_TRUE(waitCursorAtLine[i]) << "line event " << i;
    for (size_t i = fileLines; i < waitCursorAtLine.size(); ++i) EXPECT_FALSE(waitCursorAtLine[i]);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The commentary is converted using the reference module that start-up loaded, and the run ends
// with "Done." and no error dialog. Setting SelectedFiles directly bypasses the chooser.
TEST_F(CommandsTest, VerseKeyedModulesUseTheLoadedReferenceModule) {
    const std::string out = temp_ / "out";
    std::filesystem::create_directories(out);
    WriteOutFolder(store_, out);
    TForm1& form = StartReady();
    const std::string commentary = Database("commentary.cmt");
    form.SelectedFiles = {commentary};
    form.ButtonGo->click();
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done.");
    EXPECT_TRUE(dialogs_.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(OutputFilePath(out, commentary)));
}

// The output folder does not exist, so creating the first output file fails. Although the same
// file is listed twice, only one error is reported, which shows that the error ends the whole run
// rather than just the one file.
TEST_F(CommandsTest, AnErrorThatEndsTheRunIsReportedAndTheWindowGoesOn) {
    const std::string missing = temp_ / "no-such-folder";
    WriteOutFolder(store_, missing);
    TForm1& form = StartReady();
    const std::string dict = Database("dict-lowercase.dct");
    form.SelectedFiles = {dict, dict};
    form.ButtonGo->click();

    const std::string output = OutputFilePath(missing, dict);
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(dialogs_.errors[0].caption, "tovra: e-Sword to Loom converter");
    // The report adds the final full stop to the error message, by the rule tested in
    // ErrorReportAppendsAFullStopAfterLettersAndDigits.
    EXPECT_EQ(dialogs_.errors[0].text,
              "Cannot create file \"" + output + "\". No such file or directory.");
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // The log stops at the line for the file that could not be created, and the wait cursor is
    // restored even though the run ended on an error.
    EXPECT_EQ(lines.back(), "Writing entries to \"" + output + "\"");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The program keeps running: the next run works once the folder exists.
    std::filesystem::create_directories(missing);
    form.ButtonGo->click();
    // The second run raises no new error, so the error count stays at one.
    EXPECT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(LogLines().back(), "Done.");
}

// The cases show the rule: a full stop is added when the last byte sorts after '.' as an unsigned
// value. So letters, digits, '/', '?' and the byte 0xE9 get one, while '.', '!', ')', '-' and the
// empty message do not.
TEST_F(CommandsTest, ErrorReportAppendsAFullStopAfterLettersAndDigits) {
    TForm1& form = StartReady();
    const struct {
        std::string message, shown;
    } cases[] = {
        {"Disk full", "Disk full."},
        {"Error 5", "Error 5."},
        {"Already ends.", "Already ends."},
        {"", ""},
        {"Path /tmp/", "Path /tmp/."},  // "/" comes after "."
        {"Why?", "Why?."},              // so does "?"
        {"Stop!", "Stop!"},             // "!" comes before "."
        {"(in brackets)", "(in brackets)"},
        {"dash -", "dash -"},
        {"\xE9t\xE9", "\xE9t\xE9."},  // an 8-bit letter
    };
    for (const auto& c : cases) {
        // Clearing before each case keeps this case's report at index 0.
        dialogs_.errors.clear();
        form.ShowErrorReport(c.message);
        ASSERT_EQ(dialogs_.errors.size(), 1u);
        EXPECT_EQ(dialogs_.errors[0].text, c.shown) << c.message;
        EXPECT_EQ(dialogs_.errors[0].caption, ApplicationTitle());
    }
}

// Start is used instead of StartReady because error dialogs are expected from the very start.
TEST_F(CommandsTest, AFailingStoreIsReportedWithoutEndingTheCommand) {
    // The settings file lies under a regular file, so no write can succeed.
    WriteFile(temp_ / "blocker", "x");
    // The path is changed before Start so that the window is built with the blocked path; store_
    // was already made with the old path and is not used here.
    settingsFile_ = temp_ / "blocker/settings.ini";
    TForm1& form = Start();
    // Applying the default option at creation could not store it.
    ASSERT_FALSE(dialogs_.errors.empty());
    EXPECT_NE(dialogs_.errors[0].text.find("RemoveFonts"), std::string::npos)
        << dialogs_.errors[0].text;
    // Start-up still loads the module even though the settings could not be stored.
    ASSERT_NE(form.Module, nullptr);

    dialogs_.errors.clear();
    dialogs_.folderAnswers = {temp_ / "out"};
    // The chosen folder cannot be stored, so exactly one error with the program title is shown,
    // and the label does not take the new folder.
    form.ButtonOutFolder->click();
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(dialogs_.errors[0].caption, ApplicationTitle());
    EXPECT_NE(form.LabelOutFolder->text().toStdString(), temp_ / "out");
}

}  // namespace
}  // namespace tovra::test_support
