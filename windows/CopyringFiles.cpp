/*
 * Builds the copy dialog, hands the active playlist's rows to a background copier and shows its
 * progress until it ends. Start fills a worker with control ids, the destination, the naming
 * choices and the songs, then moves it into CopyThread. Reports come back through ApplyJobReport,
 * which matches them by job id to the running worker or to the stopped one held in stopping_.
 * Button2 begins a new copy only while both pointers are empty. When a copy ends by itself its
 * worker is released first, and the checkbox handler then shows the result and clears the window.
 */
#include "windows/CopyringFiles.h"

#include "platform/win/Conversions.h"
#include "platform/win/MessageBox.h"
#include "windows/CaptionPairs.h"
#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/Sorvek_Tag_Finder.h"

TForm2* Form2 = nullptr;
std::unique_ptr<TFileRenamer> CopyThread;

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 462;

TRadioGroup* NamingGroup(TWinControl* parent, const char* name, int top, int height, const char* caption,
                         const std::vector<std::string>& items, int itemIndex) {
    // The items go in before the index, because the index selects one of them.
    auto* group = Make<TRadioGroup>(parent, name, 8, top, 368, height, caption);
    group->SetItems(items);
    group->SetItemIndex(itemIndex);
    return group;
}

// "In total" and "Is copied" with their edits and unit labels.
void CountRows(TGroupBox* group, const char* totalLabel, TLabel*& total, TEdit*& totalEdit, const char* totalUnit,
               TLabel*& totalUnitLabel, const char* copiedLabel, TLabel*& copied, TEdit*& copiedEdit,
               const char* copiedUnit, TLabel*& copiedUnitLabel, const char* unit, const char* totalName,
               const char* copiedName) {
    total = Make<TLabel>(group, totalLabel, 6, 18, 50, 13, "In total");
    totalEdit = Make<TEdit>(group, totalName, 56, 14, 52, 21);
    totalUnitLabel = Make<TLabel>(group, totalUnit, 111, 18, 20, 13, unit);
    copied = Make<TLabel>(group, copiedLabel, 6, 42, 50, 13, "Is copied");
    copiedEdit = Make<TEdit>(group, copiedName, 56, 38, 52, 21);
    copiedUnitLabel = Make<TLabel>(group, copiedUnit, 111, 42, 20, 13, unit);
    // These edits only display what the worker reports, so the user cannot type into them.
    for (TEdit* edit : {totalEdit, copiedEdit}) edit->SetReadOnly(true);
}

}  // namespace

TForm2::TForm2() : TForm("TForm2") {
    SetName("Form2");
    SetBorderStyle(bsDialog);
    SetCaption("Copying files from the Playlist");
    SetBounds(0, 0, kClientWidth, kClientHeight);
    SetPosition(poMainFormCenter);

    GroupBox11 = Make<TGroupBox>(this, "GroupBox11", 8, 4, 384, 270, "Options");
    // Each group starts 4 pixels below the one before: this one ends at 16 + 58 = 74 and the next
    // begins at 78.
    S_Copy_Artist = NamingGroup(GroupBox11, "S_Copy_Artist", 16, 58, "Artist - Name of a directory",
                                {"Artist from TAG", "None"}, kArtistFolder);
    S_Copy_Albom = NamingGroup(GroupBox11, "S_Copy_Albom", 78, 76, "Albom - Name of a directory",
                               {"Albom dir <= Albom (from TAG)", "Albom dir <= Year - Albom (from TAG)", "None"},
                               kYearAlbumFolder);
    S_Copy_Title = NamingGroup(GroupBox11, "S_Copy_Title", 158, 106, "Song - Name of a file",
                               {"Song file name <= Title (from TAG)", "Song file name <= \u2116 - Title (from TAG)",
                                "Song file name <= Artist - Title (from TAG)",
                                "Song file name <=\u2116 -  Artist - Title (from TAG)",
                                "Song file name <= File name (unchanged)"},
                               kNameArtistTitle);
    GroupBox12 = Make<TGroupBox>(this, "GroupBox12", 8, 278, 384, 50, "Path to copy");
    ePath_Copy = Make<TEdit>(GroupBox12, "ePath_Copy", 8, 20, 336, 21);
    bSetPathToCopy = Make<TButton>(GroupBox12, "bSetPathToCopy", 348, 20, 28, 21, "...");

    GroupBox1 = Make<TGroupBox>(this, "GroupBox1", 8, 332, 292, 124, "Statistic");
    GroupBox2 = Make<TGroupBox>(GroupBox1, "GroupBox2", 6, 14, 136, 64, "Files");
    CountRows(GroupBox2, "Label1", Label1, Edit1, "Label3", Label3, "Label7", Label7, Edit2, "Label8", Label8, "PS",
              "Edit1", "Edit2");
    GroupBox3 = Make<TGroupBox>(GroupBox1, "GroupBox3", 150, 14, 136, 64, "Sizes");
    CountRows(GroupBox3, "Label2", Label2, Edit3, "Label4", Label4, "Label5", Label5, Edit4, "Label6", Label6, "MB",
              "Edit3", "Edit4");
    Edit5 = Make<TEdit>(GroupBox1, "Edit5", 6, 82, 280, 21);
    Edit5->SetReadOnly(true);
    ProgressBar1 = Make<TProgressBar>(GroupBox1, "ProgressBar1", 6, 106, 280, 12);
    ProgressBar1->SetPosition(0);

    GroupBox4 = Make<TGroupBox>(this, "GroupBox4", 306, 332, 86, 124, "Control");
    Button2 = Make<TButton>(GroupBox4, "Button2", 8, 24, 70, 28, CopyStartCaptions[0]);
    Button1 = Make<TButton>(GroupBox4, "Button1", 8, 64, 70, 28, CopySuspendCaptions[0]);
    // Zero-sized and hidden, since it is a flag and not an input: the worker gets its id through
    // SetDoneBox, and CheckBox1Click reads it.
    CheckBox1 = Make<TCheckBox>(this, "CheckBox1", 0, 0, 0, 0);
    CheckBox1->SetVisible(false);

    bSetPathToCopy->OnClick = [this](TObject* sender) { bSetPathToCopyClick(sender); };
    Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    CheckBox1->OnClick = [this](TObject* sender) { CheckBox1Click(sender); };
}

TForm2::~TForm2() {
    // CopyThread is a global and would outlive the window, while its worker reports to this
    // object. Both workers therefore have to go before the members they report into.
    CopyThread.reset();
    stopping_.reset();
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::bSetPathToCopyClick(TObject*) { ePath_Copy->SetText(SelectMusicFolder()); }

void TForm2::Button2Click(TObject*) {
    if (CopyThread) Stop();
    else if (!stopping_) Start();
}

void TForm2::Start() {
    // Without a destination the user can cancel here or pick a folder. The text is tested again
    // afterwards, because the choice can leave it empty.
    if (ePath_Copy->Text().empty()) {
        if (MessageBox(Handle(), "Please OK to select directory or cancel to abort", "You did not select directory",
                       MB_OKCANCEL | MB_ICONSTOP) != IDOK)
            return;
        bSetPathToCopyClick(bSetPathToCopy);
        if (ePath_Copy->Text().empty()) return;
    }
    // Held locally until it has been started, so an exception on the way destroys the worker and
    // leaves CopyThread empty.
    auto worker = std::make_unique<TFileRenamer>();
    worker->SetReporter(this);
    // The worker is given ids instead of control pointers; targets_ turns them back into controls
    // when a report arrives.
    worker->SetTotalCountEdit(Id(Edit1));
    worker->SetCopiedCountEdit(Id(Edit2));
    worker->SetTotalSizeEdit(Id(Edit3));
    worker->SetCopiedSizeEdit(Id(Edit4));
    worker->SetCurrentFileEdit(Id(Edit5));
    worker->SetProgressBar(Id(ProgressBar1));
    worker->SetDoneBox(Id(CheckBox1));
    worker->SetDestination(ePath_Copy->Text());
    // The modes are plain item indices, so the order of the radio items in the constructor must
    // stay in step with the worker's modes. They are read once, here.
    worker->SetArtistMode(S_Copy_Artist->ItemIndex());
    worker->SetAlbumMode(S_Copy_Albom->ItemIndex());
    worker->SetNameMode(S_Copy_Title->ItemIndex());
    const TPlist& songs = Form1->Model.ActivePlaylist.List;
    // Rows are counted from 1 and Count is included: with 3 songs the loop reads rows 1, 2 and 3.
    // An empty playlist adds nothing, and the worker is started all the same.
    for (int32_t i = 1; i <= songs.Count; ++i) {
        const TSongRow& row = songs.Rows[size_t(i)];
        worker->AddFile(row[scArtist], row[scAlbum], row[scTitle], row[scYear], row[scTrackNumber], row[scPath],
                        row[scFileSize]);
    }
    Button2->SetCaption(CopyStartCaptions[1]);
    // Comes after all the settings and before the thread runs, so the hook can still change any of
    // them.
    if (PrepareWorker) PrepareWorker(*worker);
    worker->Start();
    CopyThread = std::move(worker);
}

// Needs a worker in CopyThread. Moving it to stopping_ empties CopyThread, and from then on its
// progress reports are dropped and cannot write into the cleared window.
void TForm2::Stop() {
    CopyThread->StopCopying();
    stopping_ = std::move(CopyThread);
    ResetCopyWindow();
    Button2->SetEnabled(false);  // until the stopped worker has ended
}

void TForm2::Button1Click(TObject*) {
    if (!CopyThread) return;
    // The caption follows the new state: entry 1 while paused, entry 0 while running.
    const bool pause = !CopyThread->IsPaused();
    CopyThread->SetPaused(pause);
    Button1->SetCaption(CopySuspendCaptions[pause ? 1 : 0]);
}

void TForm2::ShowButtonCaptions() {
    Button2->SetCaption(CopyStartCaptions[CopyThread ? 1 : 0]);
    Button1->SetCaption(CopySuspendCaptions[CopyThread && CopyThread->IsPaused() ? 1 : 0]);
}

void TForm2::ApplyJobReport(const TJobReport& report) {
    if (stopping_ && report.job == stopping_->Id()) {
        // Of a stopped worker only the end matters: it frees the worker and makes Button2 usable
        // again.
        if (report.kind == TJobReportKind::Ended) {
            stopping_.reset();
            Button2->SetEnabled(true);
        }
        return;
    }
    if (!CopyThread || report.job != CopyThread->Id()) return;  // from a worker already released
    if (report.kind != TJobReportKind::Ended) {
        // This can tick CheckBox1 while CopyThread is still set; CheckBox1Click returns at once in
        // that case.
        targets_.Apply(report);
        return;
    }
    // The count has to be read before the next line destroys the worker.
    failed_ = CopyThread->FailedCount();
    CopyThread.reset();
    // Called directly because a tick that came before the worker was released has been ignored.
    CheckBox1Click(CheckBox1);
}

// Acts on the completion signal once its worker has ended.
void TForm2::CheckBox1Click(TObject*) {
    // The test for a ticked box also keeps ResetCopyWindow, which unticks it, from bringing up a
    // message.
    if (!CheckBox1->Checked() || CopyThread) return;
    if (failed_ == 0) {
        MessageBox(Handle(), "Familiarize with statistics and press OK", "Copyring files is finished successfully",
                   MB_OK | MB_ICONQUESTION);
    } else {
        MessageBox(Handle(), IntToStr(failed_) + " of the files could not be copied. Familiarize with statistics and press OK",
                   "Copyring files is finished", MB_OK | MB_ICONWARNING);
    }
    ResetCopyWindow();
}

// Used after a stop and after a finished copy. The destination and the naming choices are left
// alone, so the next copy starts from them.
void TForm2::ResetCopyWindow() {
    Button2->SetCaption(CopyStartCaptions[0]);
    Button1->SetCaption(CopySuspendCaptions[0]);
    for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5}) edit->SetText("");
    ProgressBar1->SetPosition(0);
    CheckBox1->SetChecked(false);
}
