/*
 * Builds the scan window and drives one library job at a time from the button press to the end
 * message. Start or StartDrop creates ScanJob and fills it with folders, files and masks, then
 * StartJob gives it the window's controls as ids and starts it. Progress comes back through
 * ApplyJobReport, which compares job ids and either updates a control or runs the end steps. Stop
 * moves the job from ScanJob to stopping_, where it stays until its Ended report arrives, and no
 * new job starts before that. QueuedScan and waitingDrop_ each hold one request that waits for its
 * turn.
 */
#include "windows/Sorvek_Tag_Finder.h"

#include <filesystem>
#include <utility>

#include "library/LibraryFiles.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/CodePage.h"
#include "platform/win/Conversions.h"
#include "platform/win/Drives.h"
#include "platform/win/ShellFolders.h"
#include "windows/CaptionPairs.h"
#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"

TSorvekTagFinder* SorvekTagFinder = nullptr;
// A global, so it would outlive the window that the job reports to; the window's destructor
// therefore releases it explicitly.
std::unique_ptr<CTagAndLib> ScanJob;
TQueuedScan QueuedScan;

namespace {

// The right-hand boxes end at 232 + 219 = 451 and the lower one at 168 + 109 = 277, so the client
// area leaves a margin of 4 on both sides.
constexpr int kClientWidth = 455;
constexpr int kClientHeight = 281;
// Selects the library folder for a scan started from the queue; the other starts use LibraryTag.
constexpr const char* kCdLibraryTag = "LBCD";
constexpr const char* kFolderPickerTitle = "Укажите путь к вашим музыкальным файлам";

// The window's messages: text, title, buttons and icon.
struct TScanMessage {
    const char* text;
    const char* title;
    uint32_t flags;
};
constexpr TScanMessage kNoFolder{"Please OK to select directory or cancel to abort", "You did not select directory",
                                 MB_OKCANCEL | MB_ICONSTOP};
constexpr TScanMessage kNoFormat{"Please select and then start scaning", "You have not chosen any format ",
                                 MB_OK | MB_ICONSTOP};
constexpr TScanMessage kFinished{"Familiarize with statistics and press OK",
                                 "Addition of files in library is finished successfully", MB_OK | MB_ICONQUESTION};
constexpr TScanMessage kQueuedOffer{"To execute the application?",
                                    "The application for scanning of CD has been put in turn.",
                                    MB_OKCANCEL | MB_ICONQUESTION};
constexpr TScanMessage kQueueAsk{
    "The search will be put in turn, after the ending of the current process of scanning your search will be "
    "executed...",
    "At present scanning of CD cannot be executed.", MB_OKCANCEL | MB_ICONQUESTION};
constexpr TScanMessage kNoFileFound{"No file found", "Error", MB_OK | MB_ICONSTOP};

// Returns the id of the pressed button, so callers of the two-button messages compare it with IDOK
// and treat anything else as a refusal.
int Ask(const TForm& form, const TScanMessage& message) {
    return MessageBox(form.Handle(), message.text, message.title, message.flags);
}

// Stage boxes are indicators, not inputs: they start disabled and are handed to the job by id in
// StartJob. Rows are 15 apart, so row 5 starts at 16 + 75 = 91 and ends at 106, inside the 109
// high group.
TCheckBox* StageBox(TWinControl* parent, const char* name, int row, const char* caption) {
    auto* box = Make<TCheckBox>(parent, name, 10, 16 + 15 * row, 200, 15, caption);
    box->Font().SetStyle(fsBold);
    box->SetEnabled(false);
    return box;
}

// The file size counter passes a width of 76, ending at 186, to leave room for the "MB" label at
// 190.
TEdit* Counter(TWinControl* parent, const char* name, int top, int width = 100) {
    auto* edit = Make<TEdit>(parent, name, 110, top, width, 21);
    edit->SetReadOnly(true);
    edit->SetText("0");
    return edit;
}

}  // namespace

std::string SelectMusicFolder() {
    std::string folder;
    if (!SelectDirectory(kFolderPickerTitle, ShellFolderPath(TShellFolder::Desktop).string(), folder)) return {};
    // On Windows a bare "D:" means the current directory of that drive; the backslash makes it the
    // root.
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    return folder;
}

std::vector<std::string> SplitMusicFolders(const std::string& text) {
    std::vector<std::string> folders;
    size_t from = 0;
    // For "D:\Music;E:\" the first pass finds the semicolon at 8, stores "D:\Music" and continues
    // from 9, leaving "E:\" as the rest.
    for (size_t semicolon; (semicolon = text.find(';', from)) != std::string::npos; from = semicolon + 1)
        folders.push_back(text.substr(from, semicolon - from));
    const std::string rest = text.substr(from);
    // Text without a semicolon is returned as a single entry whatever its length, so the result is
    // never empty. After a semicolon a very short rest is dropped, which lets the trailing ";"
    // written by Button3Click add no empty folder.
    if (folders.empty() || Utf8Length(rest) > 1) folders.push_back(rest);
    return folders;
}

TSorvekTagFinder::TSorvekTagFinder() : TForm("TSorvekTagFinder") {
    SetName("SorvekTagFinder");
    SetBorderStyle(bsDialog);
    SetCaption("Sorvek Tag Finder");
    SetBounds(0, 0, kClientWidth, kClientHeight);
    SetPosition(poMainFormCenter);

    GroupBox3 = Make<TGroupBox>(this, "GroupBox3", 4, 4, 222, 222, "Options");
    GroupBox5 = Make<TGroupBox>(GroupBox3, "GroupBox5", 6, 16, 210, 76, "Path");
    Button3 = Make<TButton>(GroupBox5, "Button3", 6, 18, 96, 24, "Auto Chouse");
    Edit1 = Make<TEdit>(GroupBox5, "Edit1", 6, 48, 198, 21);
    Button2 = Make<TButton>(GroupBox5, "Button2", 108, 18, 96, 24, "Manual Chouse");
    GroupBox4 = Make<TGroupBox>(GroupBox3, "GroupBox4", 6, 96, 210, 66, "Library");
    RadioButton1 = Make<TRadioButton>(GroupBox4, "RadioButton1", 8, 20, 196, 17, "Clear Library And Add Files");
    RadioButton2 = Make<TRadioButton>(GroupBox4, "RadioButton2", 8, 42, 196, 17, "Add Files");
    RadioButton1->SetChecked(true);
    GroupBox6 = Make<TGroupBox>(GroupBox3, "GroupBox6", 6, 166, 210, 48, "Formats");
    mp3 = Make<TCheckBox>(GroupBox6, "mp3", 10, 20, 56, 17, "mp3");
    ogg = Make<TCheckBox>(GroupBox6, "ogg", 76, 20, 56, 17, "ogg");
    wma = Make<TCheckBox>(GroupBox6, "wma", 142, 20, 56, 17, "wma");
    for (TCheckBox* format : {mp3, ogg, wma}) format->SetChecked(true);
    Button1 = Make<TButton>(this, "Button1", 4, 236, 108, 30, ScanStartCaptions[0]);
    Button4 = Make<TButton>(this, "Button4", 118, 236, 108, 30, ScanSuspendCaptions[0]);

    GroupBox2 = Make<TGroupBox>(this, "GroupBox2", 232, 4, 219, 160, "Information");
    Label2 = Make<TLabel>(GroupBox2, "Label2", 8, 20, 96, 13, "Found Files:");
    FilesCounter = Counter(GroupBox2, "FilesCounter", 16);
    Label1 = Make<TLabel>(GroupBox2, "Label1", 8, 44, 96, 13, "Perform Tags:");
    SongCounter = Counter(GroupBox2, "SongCounter", 40);
    Label3 = Make<TLabel>(GroupBox2, "Label3", 8, 68, 96, 13, "Found Artists:");
    ArtistCounter = Counter(GroupBox2, "ArtistCounter", 64);
    Label4 = Make<TLabel>(GroupBox2, "Label4", 8, 92, 96, 13, "Files Size:");
    FileSizeCounter = Counter(GroupBox2, "FileSizeCounter", 88, 76);
    Label5 = Make<TLabel>(GroupBox2, "Label5", 190, 92, 24, 13, "MB");
    InfoFild = Make<TEdit>(GroupBox2, "InfoFild", 8, 114, 203, 21);
    InfoFild->SetReadOnly(true);
    ProgressBar1 = Make<TProgressBar>(GroupBox2, "ProgressBar1", 8, 140, 203, 14);
    ProgressBar1->SetPosition(0);

    GroupBox1 = Make<TGroupBox>(this, "GroupBox1", 232, 168, 219, 109, "Operations");
    FindingFiles = StageBox(GroupBox1, "FindingFiles", 0, "1) Finding Files");
    ScaningTags = StageBox(GroupBox1, "ScaningTags", 1, "2) Scaning Tags");
    PerformingTags = StageBox(GroupBox1, "PerformingTags", 2, "3) Performing Tags");
    SortingTags = StageBox(GroupBox1, "SortingTags", 3, "4) Sorting Tags");
    SavingTagsToLibrary = StageBox(GroupBox1, "SavingTagsToLibrary", 4, "5) Saving Tags to Library");
    UpdatingLibrary = StageBox(GroupBox1, "UpdatingLibrary", 5, "6) Updating Library");
    GroupBox1->SetEnabled(false);
    // Zero-sized and hidden, this box only carries the job's "no files" signal: StartJob passes
    // its id, and CheckBox1Click tests its state.
    CheckBox1 = Make<TCheckBox>(this, "CheckBox1", 0, 0, 0, 0);
    CheckBox1->SetVisible(false);

    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
    Button3->OnClick = [this](TObject* sender) { Button3Click(sender); };
    Button4->OnClick = [this](TObject* sender) { Button4Click(sender); };
    UpdatingLibrary->OnClick = [this](TObject* sender) { UpdatingLibraryClick(sender); };
    CheckBox1->OnClick = [this](TObject* sender) { CheckBox1Click(sender); };
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    // Registers the window as the scan link, through which JobRunning, StartCdRebuild and
    // QueueScan are reached. The destructor withdraws it.
    SetScanLink(this);
}

TSorvekTagFinder::~TSorvekTagFinder() {
    // The link and the global pointer are cleared only if they still refer to this window, so a
    // newer window's registration survives. Both jobs are released here while the window they
    // report to still exists.
    if (ScanLink() == this) SetScanLink(nullptr);
    ScanJob.reset();
    stopping_.reset();
    if (SorvekTagFinder == this) SorvekTagFinder = nullptr;
}

void TSorvekTagFinder::FormCreate(TObject*) { QueuedScan.Queued = false; }

// A waiting drop counts as running too, because it will start a job as soon as the stopped one has
// ended.
bool TSorvekTagFinder::JobRunning() const { return ScanJob || stopping_ || waitingDrop_; }

// Call it only when JobRunning is false: it goes through the start button's handler, which would
// stop an existing ScanJob and do nothing while stopping_ is set.
void TSorvekTagFinder::StartCdRebuild(const std::string& root) {
    Show();
    RadioButton1->SetChecked(true);
    Edit1->SetText(root);
    Button1Click(Button1);
}

void TSorvekTagFinder::QueueScan(const std::string& Path) {
    if (Ask(*this, kQueueAsk) != IDOK) return;
    // There is one slot, so a later request replaces the path of an earlier one. EndOfJob reads
    // it.
    QueuedScan.QueuedPath = Path;
    QueuedScan.Queued = true;
}

void TSorvekTagFinder::Button1Click(TObject*) {
    if (ScanJob) Stop();
    else if (!stopping_) Start(false);
}

void TSorvekTagFinder::Start(bool fromQueue) {
    if (Edit1->Text().empty()) {
        if (Ask(*this, kNoFolder) != IDOK) return;
        Button2Click(Button2);
        // Cancelling the folder picker leaves the edit empty, so the text has to be tested again.
        if (Edit1->Text().empty()) return;
    }
    // Must come before SetOptionsEnabled(false) and the caption change below, since the reset
    // enables the options and restores the start caption.
    ResetScanWindow(false);
    if (!AnyFormatChecked()) {
        Ask(*this, kNoFormat);
        return;
    }
    SetOptionsEnabled(false);
    NewJob();
    for (const std::string& folder : SplitMusicFolders(Edit1->Text())) ScanJob->AddFolder(folder);
    AddMasks();
    dropJob_ = false;
    StartJob(fromQueue ? kCdLibraryTag : LibraryTag);
    Button1->SetCaption(ScanStartCaptions[1]);
}

// Needs a ScanJob. Ownership moves to stopping_ instead of the job being destroyed, and
// ApplyJobReport then recognises its Ended report by id.
void TSorvekTagFinder::Stop() {
    ScanJob->SuspendCurrent();
    stopping_ = std::move(ScanJob);
    Button1->SetCaption(ScanStartCaptions[0]);
    ResetScanWindow(false);
    // ResetScanWindow does not touch the enabled state of this button, so it stays disabled until
    // StoppedJobEnded enables it.
    Button1->SetEnabled(false);  // until the stopped stage has ended
}

void TSorvekTagFinder::NewJob() {
    ScanJob = std::make_unique<CTagAndLib>();
    // Clears the previous job's result; otherwise the end handlers could take it for the new
    // job's.
    jobEnd_.reset();
    ScanJob->RunScaner = true;
    ScanJob->RunArtistCreater = true;
    ScanJob->RunQsort = true;
    ScanJob->RunTagWriter = true;
}

void TSorvekTagFinder::AddMasks() {
    if (mp3->Checked()) ScanJob->AddMask("*.mp3");
    if (ogg->Checked()) ScanJob->AddMask("*.ogg");
    if (wma->Checked()) ScanJob->AddMask("*.wma");
}

// Expects NewJob to have run and the folders, files and masks to be added. The controls are passed
// as ids that targets_ resolves when a report is applied, so the job gets no control pointers
// here.
void TSorvekTagFinder::StartJob(const std::string& libraryTag) {
    CTagAndLib& job = *ScanJob;
    job.SetLibraryPath(LibraryFolder(AppDir, libraryTag).string() + "/");
    job.SetReporter(this);
    job.SetProgressBar(Id(ProgressBar1));
    job.SetNoFilesBox(Id(CheckBox1));
    job.SetFilesCounter(Id(FilesCounter));
    job.SetSongCounter(Id(SongCounter));
    job.SetArtistCounter(Id(ArtistCounter));
    job.SetInfoField(Id(InfoFild));
    job.MergeArtists = true;
    job.SetFindingFilesBox(Id(FindingFiles));
    job.SetScaningTagsBox(Id(ScaningTags));
    job.SetPerformingTagsBox(Id(PerformingTags));
    job.SetSortingTagsBox(Id(SortingTags));
    job.SetSavingTagsBox(Id(SavingTagsToLibrary));
    job.SetFileSizeCounter(Id(FileSizeCounter));
    job.SetFindPriority(TThreadPriority::tpHigher);
    job.SetScanPriority(TThreadPriority::tpHighest);
    job.SetArtistPriority(TThreadPriority::tpHigher);
    job.SetSortPriority(TThreadPriority::tpHigher);
    job.SetUpdatingLibraryBox(Id(UpdatingLibrary));
    // The radio button is read at this moment, so callers that need a certain mode set it
    // beforehand, as StartDrop does.
    job.AddMode = RadioButton2->Checked();
    // Runs after the settings above and can therefore override them; starting comes last because
    // the job must be fully configured by then.
    if (PrepareJob) PrepareJob(job);
    job.StartFinding();
}

void TSorvekTagFinder::ScanDropped(const std::vector<std::string>& Files, const std::vector<std::string>& Folders) {
    Show();
    ResetScanWindow(false);
    if (ScanJob) Stop();
    TDrop drop{Files, Folders};
    // Only one drop can wait: another one arriving before the stopped job has ended replaces it.
    if (stopping_) waitingDrop_ = std::move(drop);
    else StartDrop(drop);
}

void TSorvekTagFinder::StartDrop(const TDrop& drop) {
    NewJob();
    // Dropped files are added to the library, not used to rebuild it; StartJob turns this choice
    // into AddMode.
    RadioButton2->SetChecked(true);
    AddMasks();
    for (const std::string& file : drop.files) ScanJob->AddFile(file);
    for (const std::string& folder : drop.folders) ScanJob->AddFolder(folder);
    FilesCounter->SetText(IntToStr(int64_t(drop.files.size())));
    // ShowButtonCaptions reads this flag and keeps the start caption on Button1 for a dropped job.
    dropJob_ = true;
    StartJob(LibraryTag);
}

void TSorvekTagFinder::Button2Click(TObject*) { Edit1->SetText(SelectMusicFolder()); }

void TSorvekTagFinder::Button3Click(TObject*) {
    std::string roots;
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        // Bit 0 of the mask is A, so C is tested with 1 << 2 = 4. With fixed drives C and D the
        // text becomes "C:\;D:\;", which SplitMusicFolders turns into two folders.
        if ((drives & (1u << (letter - 'A'))) && GetDriveType(root.c_str()) == DRIVE_FIXED) roots += root + ";";
    }
    Edit1->SetText(roots);
}

void TSorvekTagFinder::Button4Click(TObject*) {
    if (!ScanJob) return;
    const bool pause = !ScanJob->IsPaused();
    ScanJob->SetPaused(pause);
    Button4->SetCaption(ScanSuspendCaptions[pause ? 1 : 0]);
}

void TSorvekTagFinder::ShowButtonCaptions() {
    Button1->SetCaption(ScanStartCaptions[ScanJob && !dropJob_ ? 1 : 0]);
    Button4->SetCaption(ScanSuspendCaptions[ScanJob && ScanJob->IsPaused() ? 1 : 0]);
}

void TSorvekTagFinder::ApplyJobReport(const TJobReport& report) {
    // A stopped job may still send progress; it is ignored so that it cannot write into the window
    // that was already reset. Only its end matters.
    if (stopping_ && report.job == stopping_->Id()) {
        if (report.kind == TJobReportKind::Ended) StoppedJobEnded();
        return;
    }
    if (!ScanJob || report.job != ScanJob->Id()) return;  // from a job already released
    if (report.kind != TJobReportKind::Ended) {
        targets_.Apply(report);
        return;
    }
    // Stored before the switch because both handlers called below check jobEnd_ and return without
    // it.
    jobEnd_ = TJobEnd(report.value);
    switch (*jobEnd_) {
    case TJobEnd::Finished: UpdatingLibraryClick(UpdatingLibrary); break;
    case TJobEnd::NoFiles: CheckBox1Click(CheckBox1); break;
    case TJobEnd::Halted:
    case TJobEnd::Stopped:
    case TJobEnd::Failed: EndOfJob(report.text.empty() ? "the build ended early" : report.text); break;
    }
}

void TSorvekTagFinder::StoppedJobEnded() {
    stopping_.reset();
    Button1->SetEnabled(true);
    // The exchange empties waitingDrop_ before the new job starts, so the same drop cannot start
    // twice. stopping_ must already be released at this point.
    if (waitingDrop_) StartDrop(*std::exchange(waitingDrop_, std::nullopt));
}

void TSorvekTagFinder::UpdatingLibraryClick(TObject*) {
    // The handler is also wired to the box's OnClick, so it acts only once the Finished report has
    // been stored and the saving stage is ticked. An empty jobEnd_ compares unequal to Finished.
    if (ScanJob && jobEnd_ == TJobEnd::Finished && SavingTagsToLibrary->Checked()) EndOfJob(std::nullopt);
}

void TSorvekTagFinder::EndOfJob(const std::optional<std::string>& failure) {
    // Released first: from here on ApplyJobReport drops any late report, and Start below can
    // create the next job.
    ScanJob.reset();
    LoadArtistList();
    Show();
    BringToFront();
    if (failure) {
        MessageBox(Handle(), "The library was left as it was: " + *failure, "Addition of files in library has failed",
                   MB_OK | MB_ICONSTOP);
    }
    ResetScanWindow(!failure);
    if (!QueuedScan.Queued) return;
    const bool accepted = Ask(*this, kQueuedOffer) == IDOK;
    // Cleared whatever the answer, so a queued scan is offered once. QueuedPath keeps its value
    // for the start below.
    QueuedScan.Queued = false;
    if (!accepted) return;
    Edit1->SetText(QueuedScan.QueuedPath);
    RadioButton1->SetChecked(true);
    Button1->SetCaption(ScanStartCaptions[0]);
    // Passing true selects the CD library tag, and RadioButton1 above makes this a rebuild instead
    // of an addition.
    Start(true);
}

void TSorvekTagFinder::CheckBox1Click(TObject*) {
    if (!ScanJob || jobEnd_ != TJobEnd::NoFiles || !CheckBox1->Checked()) return;
    ScanJob.reset();
    Ask(*this, kNoFileFound);
    ResetScanWindow(false);
}

void TSorvekTagFinder::ResetScanWindow(bool ShowFinished) {
    // The message comes before the counters are cleared, so the statistics it refers to are still
    // visible while it is open.
    if (ShowFinished) Ask(*this, kFinished);
    TCheckBox* const stages[] = {FindingFiles, ScaningTags, PerformingTags, SortingTags, SavingTagsToLibrary,
                                 UpdatingLibrary};
    for (TCheckBox* box : stages) box->SetChecked(false);
    for (TCheckBox* box : stages) box->SetEnabled(false);
    ProgressBar1->SetPosition(0);
    for (TEdit* counter : {FilesCounter, SongCounter, ArtistCounter, FileSizeCounter}) counter->SetText("0");
    InfoFild->SetText("");
    Button1->SetCaption(ScanStartCaptions[0]);
    Button4->SetCaption(ScanSuspendCaptions[0]);
    SetOptionsEnabled(true);
    CheckBox1->SetChecked(false);
}

bool TSorvekTagFinder::AnyFormatChecked() const { return mp3->Checked() || ogg->Checked() || wma->Checked(); }

void TSorvekTagFinder::SetOptionsEnabled(bool enabled) {
    // Edit1 is not in the list; Start has already split its text into the job's folders, so later
    // typing affects only the next start.
    for (TControl* control : std::initializer_list<TControl*>{mp3, ogg, wma, RadioButton1, RadioButton2, Button2, Button3})
        control->SetEnabled(enabled);
}
