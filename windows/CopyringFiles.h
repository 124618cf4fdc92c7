#pragma once
// The copy window: the naming choices and the destination of a copy of the active playlist's
// songs, the worker's progress, Start/Stop and Suspend/Continue. The window owns its worker; a
// stopped worker is kept until it has ended, and Start waits for that.
#include <functional>
#include <memory>

#include "library/FileRenamer.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "windows/JobReportTargets.h"

class TForm2 : public TForm, private TTagJobReporter {
public:
    TForm2();
    // Stops a running copy between songs and waits for the worker.
    ~TForm2() override;

    TGroupBox *GroupBox11, *GroupBox12, *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
    TRadioGroup *S_Copy_Artist, *S_Copy_Albom, *S_Copy_Title;
    TEdit* ePath_Copy;
    TButton* bSetPathToCopy;
    TLabel *Label1, *Label7, *Label3, *Label8, *Label2, *Label5, *Label4, *Label6;
    TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    TProgressBar* ProgressBar1;
    TButton *Button2, *Button1;
    TCheckBox* CheckBox1;  // the completion signal

    void bSetPathToCopyClick(TObject* Sender);
    // Start, or Stop while busy.
    void Button2Click(TObject* Sender);
    // Suspend or continue.
    void Button1Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void ResetCopyWindow();
    // The two buttons' texts for the worker's state (after the caption pairs changed).
    void ShowButtonCaptions();

    // Test hook: each new worker before it starts.
    std::function<void(TFileRenamer& worker)> PrepareWorker;

private:
    void Start();
    void Stop();
    void ApplyJobReport(const TJobReport& report) override;
    TControlId Id(TControl* control) { return targets_.IdOf(control); }

    TJobReportTargets targets_;
    std::unique_ptr<TFileRenamer> stopping_;  // stopped, not yet ended
    int64_t failed_ = 0;                      // of the worker that just completed
};

// The running or paused copier, or none.
extern std::unique_ptr<TFileRenamer> CopyThread;
extern TForm2* Form2;
