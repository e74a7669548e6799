/*
 * The main window's behaviour: construction wires the settings store, position store, idle events
 * and conversion engine together, builds the controls and reads the stored options into them. The
 * first non-spontaneous show centres or restores the window and enables idle events. The first
 * idle moment then loads the reference module, from the stored path, the default path or the
 * user's choice, and hands it to the engine; if no module can be loaded, the program ends. Each
 * user action runs through Guarded, so a std::exception escaping it becomes an error box instead
 * of leaving the event loop.
 */
#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <exception>
#include <filesystem>

#include "app/application_title.h"
#include "app/dialogs.h"
#include "app/text_conversion.h"
#include "app/window_font.h"
#include "engine/error_report.h"
#include "engine/settings.h"

namespace tovra {

// Each element is one line of the status log ("" is a blank line); CreateStatusLog joins them with
// newlines.
const char* const kIntroduction[] = {
    "tovra: e-Sword to Loom converter",
    "",
    "Please respect the copyrights and licences that protect the texts you convert. Convert only "
    "your own "
    "work, works in the public domain, or texts whose owners allow it.",
    "",
    "tovra lets e-Sword users export their own content, or works in the public domain, to Loom "
    "input text "
    "files. Loom compiles these files into modules for the Lectern Bible software; the makers of "
    "Lectern "
    "describe Loom on their website.",
    "",
    "e-Sword module files are Microsoft Access database files. e-Sword was neither used nor "
    "installed while "
    "tovra was developed; tovra was developed from data files that users supplied. The publisher "
    "of e-Sword "
    "neither endorses nor develops tovra.",
    "",
    "tovra uses the Microsoft Jet 4.0 Database Engine to access the database files.",
};
// Counted from the array itself, so adding a line to the introduction needs no other change.
const size_t kIntroductionLines = sizeof kIntroduction / sizeof kIntroduction[0];

namespace {

// The controls below are laid out for this fixed size with 8-pixel margins: the log spans 8 + 521
// = 529 of 537 wide and 212 + 279 = 491 of 499 high.
constexpr int kClientWidth = 537;
constexpr int kClientHeight = 499;

// The error_code overload does not throw; an empty path, a missing path, a folder or a failed
// check all count as no file.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The window's part of a run: the wait cursor, painting the cleared log, and
// the repaint after each file.
class TForm1::TRunViewImpl : public TRunView {
  public:
    // Created for a single run in ButtonGoClick and kept only for that call.
    explicit TRunViewImpl(TForm1& form) : form_(form) {}
    void BeginWaitCursor() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWaitCursor() override { QGuiApplication::restoreOverrideCursor(); }
    void ProcessPendingMessages() override {
        // Paints the cleared log. User input stays queued until the run is
        // over, so a click cannot start a second run inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // repaint() paints at once rather than scheduling a paint, so the window and the log's newest
    // lines appear while the run still keeps the event loop from running.
    void RepaintNow() override {
        form_.repaint();
        form_.MemoStatus->viewport()->repaint();
    }

  private:
    TForm1& form_;
};

// Only std::exception is caught; anything else thrown passes through to the caller.
template <class F>
void TForm1::Guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorReport(e.what());
    }
}

// Members are built in their declaration order, which matches this list: RegIniFile1 comes before
// FormState1 and runSettings_, which use it, and statusLog_ and runSettings_ come before engine_.
// Reordering the header's members would hand them unbuilt objects. The window flags give a
// fixed-size window with a title, system menu and close button only.
TForm1::TForm1(TDialogs& dialogs, const std::string& settingsFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      RegIniFile1(settingsFile.empty() ? TSettingsStore() : TSettingsStore(settingsFile)),
      FormState1(*this, RegIniFile1, dialogs),
      ApplicationEvents1(this),
      dialogs_(dialogs),
      runSettings_(RegIniFile1),
      engine_(runSettings_, statusLog_, nullptr) {
    setObjectName(QStringLiteral("Form1"));
    // Must come before Attach: MemoStatus exists only after this, and lines appended to an
    // unattached log go nowhere.
    CreateComponents();
    statusLog_.Attach(MemoStatus);
    // A damaged settings file reads as empty; say so in the log.
    RegIniFile1.SetWarningHandler(
        [this](const std::string& warning) { statusLog_.Append(warning); });
    connect(&ApplicationEvents1, &TApplicationEvents::Idle, this, &TForm1::ApplicationEvents1Idle);
    // Must follow setObjectName, because the position section is named after the object. If
    // reading fails, the error is reported and the window opens centred.
    Guarded([this] { FormState1.Creating(); });
    // Appends to the log after the introduction text that CreateStatusLog put there.
    FormCreate();
}

TForm1::~TForm1() {
    // FormDestroy.
    SelectedFiles.clear();
    // The engine's pointer is cleared before the module it points to is destroyed, so the engine
    // never holds a dangling module.
    engine_.SetModule(nullptr);
    Module.reset();
}

void TForm1::CreateComponents() {
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(WindowFont());
    setFixedSize(kClientWidth, kClientHeight);
    CreateInputControls();
    CreateOutputControls();
    CreateStatusLog();

    // Tab order: the buttons and logs first, the option last.
    CheckBoxRemoveFont->setFocusPolicy(Qt::StrongFocus);
    // Tab moves through the input button, file list, output button, Go, the log, and last the
    // check box.
    setTabOrder(ButtonChooseInput, MemoInFileList);
    setTabOrder(MemoInFileList, ButtonOutFolder);
    setTabOrder(ButtonOutFolder, ButtonGo);
    setTabOrder(ButtonGo, MemoStatus);
    setTabOrder(MemoStatus, CheckBoxRemoveFont);

    connect(ButtonChooseInput, &QPushButton::clicked, this, &TForm1::ButtonChooseInputClick);
    connect(ButtonOutFolder, &QPushButton::clicked, this, &TForm1::ButtonOutFolderClick);
    connect(ButtonGo, &QPushButton::clicked, this, &TForm1::ButtonGoClick);
    connect(CheckBoxRemoveFont, &QCheckBox::toggled, this, &TForm1::CheckBoxRemoveFontClick);
    SetUpChoosers();
}

// A push button of the window, placed at `geometry`, with a tool tip.
QPushButton* TForm1::NewButton(const char* name, const char* caption, const char* hint,
                               QRect geometry) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

// The input button and the list of chosen files.
void TForm1::CreateInputControls() {
    ButtonChooseInput =
        NewButton("ButtonChooseInput", "Input File(s)",
                  "Select the database files you wish to convert to Loom input text files.",
                  QRect(8, 8, 90, 25));

    MemoInFileList = new QPlainTextEdit(this);
    MemoInFileList->setObjectName(QStringLiteral("MemoInFileList"));
    MemoInFileList->setGeometry(104, 8, 425, 113);
    MemoInFileList->setReadOnly(true);
    // Read-only but selectable and focusable, so the user can copy the chosen paths.
    MemoInFileList->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
    MemoInFileList->setFocusPolicy(Qt::StrongFocus);
    MemoInFileList->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoInFileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoInFileList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = MemoInFileList->palette();
    // The list's background takes the button colour, which sets it apart from an editable field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    MemoInFileList->setPalette(palette);
    // Placeholder, replaced the first time files are chosen.
    MemoInFileList->setPlainText(QStringLiteral("<--- select file(s) to convert"));
}

// The output folder, the font option and the Go button.
void TForm1::CreateOutputControls() {
    ButtonOutFolder =
        NewButton("ButtonOutFolder", "Output Folder",
                  "Select the folder where the Loom input text files should be saved.",
                  QRect(8, 127, 90, 25));

    LabelOutFolder = new QLabel(this);
    LabelOutFolder->setObjectName(QStringLiteral("LabelOutFolder"));
    LabelOutFolder->setGeometry(104, 132, 425, 13);
    // Plain text, so a folder path containing characters such as '<' is shown as it is rather than
    // read as markup.
    LabelOutFolder->setTextFormat(Qt::PlainText);

    CheckBoxRemoveFont = new QCheckBox(QStringLiteral("Remove Font Declarations"), this);
    CheckBoxRemoveFont->setObjectName(QStringLiteral("CheckBoxRemoveFont"));
    CheckBoxRemoveFont->setGeometry(8, 158, 153, 17);
    CheckBoxRemoveFont->setToolTip(
        QStringLiteral("Check this if you want tovra to remove font tags from Topics, "
                       "Dictionariesm, and Commentaries. "
                       "(Recommended, unless the text requires special fonts.)"));

    ButtonGo = NewButton("ButtonGo", "Go", "Start conversion.", QRect(8, 181, 90, 25));
    QFont bold = ButtonGo->font();
    bold.setBold(true);
    ButtonGo->setFont(bold);
}

// The status log, showing the introduction until the first run.
void TForm1::CreateStatusLog() {
    MemoStatus = new QPlainTextEdit(this);
    MemoStatus->setObjectName(QStringLiteral("MemoStatus"));
    MemoStatus->setGeometry(8, 212, 521, 279);
    MemoStatus->setReadOnly(true);
    MemoStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoStatus->setFocusPolicy(Qt::StrongFocus);
    // The log wraps at the widget's width, so it needs no horizontal scroll bar.
    MemoStatus->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList intro;
    for (size_t i = 0; i < kIntroductionLines; ++i) intro << QString::fromUtf8(kIntroduction[i]);
    MemoStatus->setPlainText(intro.join('\n'));
}

void TForm1::SetUpChoosers() {
    OpenDialog1.Name = "OpenDialog1";
    OpenDialog1.Title = "Select Input File(s)";
    // Every module first, then each generation on its own.
    OpenDialog1.Filter =
        "e-Sword "
        "Modules|*.bbl;*.top;*.cmt;*.dct;*.not;*.dev;*.bblx;*.topx;*.cmtx;*.dctx;*.notx;*.lexx;*."
        "refx;"
        "*.devx;*.bbli;*.cmti;*.dcti;*.lexi;*.refi|"
        "e-Sword MS Access Databases|*.bbl;*.top;*.cmt;*.dct; *.not;*.dev|"
        "e-Sword 9+ SQLite Databases|*.bblx;*.topx;*.cmtx;*.dctx;*.notx;*.lexx;*.refx;*.devx|"
        "e-Sword HD, X and 11+ SQLite Databases|*.bbli;*.cmti;*.dcti;*.lexi;*.refi|"
        "MS Access Database|*.mdb|All Files|*.*";
    // QtNameFilters makes six entries from this filter; index 1 selects the first, which lists
    // every module extension.
    OpenDialog1.FilterIndex = 1;
    OpenDialog1.AllowMultiSelect = true;
    OpenDialog1.FileMustExist = true;
    OpenDialog1.PathMustExist = true;
    OpenDialog1.EnableSizing = true;

    OpenDialogLTKJV.Name = "OpenDialogLTKJV";
    OpenDialogLTKJV.Title = "Locate Lectern 5 KJV Module File";
    // The only pattern is the exact file name, so only kjv.lt5bible is listed.
    OpenDialogLTKJV.Filter = "Lectern 5 KJV Module|kjv.lt5bible";
    OpenDialogLTKJV.FilterIndex = 1;
    OpenDialogLTKJV.FileMustExist = true;
    OpenDialogLTKJV.EnableSizing = true;

    SelectFolderDialog1.Name = "SelectFolderDialog1";
    SelectFolderDialog1.Title = "Select Output Folder";
    SelectFolderDialog1.NewFolderButton = true;
    SelectFolderDialog1.DeleteFolderButton = true;
}

void TForm1::FormCreate() {
    SelectedFiles.clear();
    // If reading the folder fails, the error is reported and the label stays empty.
    Guarded([this] { LabelOutFolder->setText(ToQString(ReadOutFolder(RegIniFile1))); });
    statusLog_.Append("");
    statusLog_.Append("==========");
    statusLog_.Append("Version " + VersionInfo1.FileVersion());
    // The window title gains a space and the same file version the log shows.
    setWindowTitle(windowTitle() + QLatin1Char(' ') + ToQString(VersionInfo1.FileVersion()));
    // The box starts unchecked: applying true is a change, and the change
    // stores "RemoveFonts" again.
    bool removeFonts = true;
    // If the read fails, the error is reported and removeFonts keeps its default of true.
    Guarded([&] { removeFonts = ReadRemoveFonts(RegIniFile1); });
    CheckBoxRemoveFont->setChecked(removeFonts);
    // Lets the first idle moment start loading the module.
    Started = false;
}

void TForm1::showEvent(QShowEvent* event) {
    // Only shows caused by the program (show(), setVisible) run this, not shows that the window
    // system causes, such as restoring a minimized window.
    if (!event->spontaneous()) {
        // Centring happens once, at the first show; a stored position replaces it in Showing.
        if (!positioned_) {
            positioned_ = true;
            if (!FormState1.RestoresPosition()) {
                const QScreen* screen =
                    this->screen() ? this->screen() : QGuiApplication::primaryScreen();
                if (screen) {
                    const QRect area = screen->availableGeometry();
                    // The frame's size is used, so the centred window includes its title bar: a
                    // 553×538 frame on a 1920×1040 area at 0,0 moves to (683, 251).
                    const QSize outer = frameGeometry().size();
                    move(area.x() + (area.width() - outer.width()) / 2,
                         area.y() + (area.height() - outer.height()) / 2);
                }
            }
        }
        // Runs after centring, so a stored position wins. Enable comes after it, and later calls
        // to Enable return at once.
        Guarded([this] { FormState1.Showing(); });
        ApplicationEvents1.Enable();
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Skipped after Terminate, so a program ended by start-up stores no window position.
    if (!terminated_) FormState1.Closing();
    QWidget::closeEvent(event);
}

void TForm1::ApplicationEvents1Idle() {
    if (Started) return;
    // Set before loading: the modal dialogs opened during loading run nested loops that deliver
    // further idle events, and these must return above instead of loading again.
    Started = true;
    LoadReferenceModule();
}

void TForm1::LoadReferenceModule() {
    std::string path;
    try {
        path = ReadLT5Bible(RegIniFile1);
    } catch (const std::exception& e) {
        // The stored value is unusable; look at the default path instead.
        ShowErrorReport(e.what());
        path = DefaultLT5BiblePath();
    }

    // An empty, missing or non-file path makes the program ask the user for the module.
    if (!IsFile(path)) {
        dialogs_.ShowMessage(kModuleRequiredMessage);
        // Cancelling the chooser ends the program.
        if (!OpenDialogLTKJV.Execute(dialogs_)) {
            Terminate();
            return;
        }
        path = OpenDialogLTKJV.FileName();
        // A store that cannot keep the path only costs the question at the
        // next start; the chosen module is still loaded.
        Guarded([&] { WriteLT5Bible(RegIniFile1, path); });
    }

    try {
        Module = std::make_unique<TLTBibleModule>(path);
    } catch (const std::exception& e) {
        // The module could not be opened: its message is shown, the stored path is removed so the
        // next start asks again, and the program ends.
        dialogs_.ShowMessage(e.what());
        Guarded([this] { DeleteLT5Bible(RegIniFile1); });
        Terminate();
        return;
    }
    // Module keeps ownership; the engine only receives a pointer, and only after the load
    // succeeded.
    engine_.SetModule(Module.get());
    statusLog_.Append("LT5 KJV Module loaded: " + path);
    emit StartupEnded();
}

void TForm1::Terminate() {
    terminated_ = true;
    // The event loop ends once the current handler has returned; the window
    // is then destroyed without its close handling.
    if (terminateHandler_) {
        terminateHandler_();
    } else {
        QCoreApplication::exit(0);
    }
    // Emitted on this path too, so listeners learn that start-up is over whether or not the module
    // loaded.
    emit StartupEnded();
}

void TForm1::ButtonChooseInputClick() {
    Guarded([this] {
        if (!OpenDialog1.Execute(dialogs_)) return;
        // Only a confirmed choice replaces the selection; cancelling keeps the earlier files and
        // the list.
        SelectedFiles = OpenDialog1.Files;
        QStringList lines;
        for (const std::string& file : SelectedFiles) lines << ToQString(file);
        MemoInFileList->setPlainText(lines.join('\n'));
    });
}

void TForm1::ButtonOutFolderClick() {
    Guarded([this] {
        // The chooser opens at the folder currently in the store.
        SelectFolderDialog1.SelectedFolder = ReadOutFolder(RegIniFile1);
        if (!SelectFolderDialog1.Execute(dialogs_)) return;
        WriteOutFolder(RegIniFile1, SelectFolderDialog1.SelectedFolder);
        // The label is read back from the store rather than taken from the chooser, so it shows
        // what the store holds.
        LabelOutFolder->setText(ToQString(ReadOutFolder(RegIniFile1)));
    });
}

void TForm1::CheckBoxRemoveFontClick() {
    // Writes on every toggle, including the one FormCreate causes by checking the box.
    Guarded([this] { WriteRemoveFonts(RegIniFile1, CheckBoxRemoveFont->isChecked()); });
}

void TForm1::ButtonGoClick() {
    Guarded([this] {
        // The view exists only for this call; Run gets it together with the current selection.
        TRunViewImpl view(*this);
        engine_.Run(SelectedFiles, view);
    });
}

void TForm1::ShowErrorReport(const std::string& message) {
    dialogs_.ShowError(ApplicationTitle(), ErrorReportText(message));
}

}  // namespace tovra
