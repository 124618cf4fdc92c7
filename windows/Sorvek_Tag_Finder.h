#pragma once
// The scan window: the music folders, the file formats and the library mode of a library build,
// which it starts, pauses, continues or stops, showing the job's progress and handling its end.
// At most one job exists; a job that was stopped is kept until its running stage has ended, and
// a job asked for meanwhile starts after that.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/TegAndLib.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "windows/JobReportTargets.h"
#include "windows/ScanLink.h"

// A CD scan that waits for the running job.
struct TQueuedScan {
    bool Queued = false;
    std::string QueuedPath;
};

// The current job, or none.
extern std::unique_ptr<CTagAndLib> ScanJob;
extern TQueuedScan QueuedScan;

// The folder picker of the scan, copy and options windows: the chosen folder ("\" added to a
// bare drive "D:"), or empty on Cancel.
std::string SelectMusicFolder();

// The folders of the folder edit's text: the parts before each ";" (empty ones too), and the rest
// after the last ";" when it is longer than one character.
std::vector<std::string> SplitMusicFolders(const std::string& text);

class TSorvekTagFinder : public TForm, public TScanLink, public TTagJobReporter {
public:
    TSorvekTagFinder();
    ~TSorvekTagFinder() override;

    TGroupBox *GroupBox3, *GroupBox5, *GroupBox4, *GroupBox6, *GroupBox2, *GroupBox1;
    TButton *Button3, *Button2, *Button1, *Button4;
    TEdit* Edit1;
    TRadioButton *RadioButton1, *RadioButton2;
    TCheckBox *mp3, *ogg, *wma;
    TLabel *Label2, *Label1, *Label3, *Label4, *Label5;
    TEdit *FilesCounter, *SongCounter, *ArtistCounter, *FileSizeCounter, *InfoFild;
    TProgressBar* ProgressBar1;
    TCheckBox *FindingFiles, *ScaningTags, *PerformingTags, *SortingTags, *SavingTagsToLibrary, *UpdatingLibrary;
    TCheckBox* CheckBox1;

    void FormCreate(TObject* Sender);
    // Start, or Stop while a job exists.
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void UpdatingLibraryClick(TObject* Sender);
    void CheckBox1Click(TObject* Sender);

    // A job in add mode for dropped files, then folders; a running job is stopped first.
    void ScanDropped(const std::vector<std::string>& Files, const std::vector<std::string>& Folders);
    void ResetScanWindow(bool ShowFinished);
    // The two buttons' texts for the job's state (after the caption pairs changed).
    void ShowButtonCaptions();
    // The job's reports, on the GUI thread; those of a released job are dropped.
    void ApplyJobReport(const TJobReport& report) override;

    // Test hook: each new job before it starts.
    std::function<void(CTagAndLib& job)> PrepareJob;

    // The library selector's side.
    bool JobRunning() const override;
    void StartCdRebuild(const std::string& root) override;
    void QueueScan(const std::string& Path) override;

private:
    struct TDrop {
        std::vector<std::string> files, folders;
    };

    void Start(bool fromQueue);
    void Stop();
    void StartDrop(const TDrop& drop);
    void NewJob();
    void AddMasks();
    void StartJob(const std::string& libraryTag);
    void SetOptionsEnabled(bool enabled);
    bool AnyFormatChecked() const;
    // The end steps: the job released, the panels reloaded, the window shown, the queued scan offered.
    void EndOfJob(const std::optional<std::string>& failure);
    void StoppedJobEnded();
    TControlId Id(TControl* control) { return targets_.IdOf(control); }

    TJobReportTargets targets_;
    std::optional<TJobEnd> jobEnd_;       // ScanJob's last report, once it came
    bool dropJob_ = false;                // ScanJob was started by a drop
    std::unique_ptr<CTagAndLib> stopping_;  // stopped, its stage still ending
    std::optional<TDrop> waitingDrop_;      // to start once stopping_ has ended
};

extern TSorvekTagFinder* SorvekTagFinder;
