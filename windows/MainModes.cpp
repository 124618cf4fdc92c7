// The main window's playback modes (repeat, sleep, quick play, the A-B marks, the analyser), the
// playlist menu, the exit save and the follow cycle's view of the window.
#include <algorithm>
#include <filesystem>

#include "platform/win/Conversions.h"
#include "platform/win/Power.h"
#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/MiniForm.h"
#include "windows/PlaylistFiles.h"

namespace {

// The three channels are equal, so the byte order of TColor makes no difference here.
constexpr TColor kMarqueeMiniText = 0xD2D2D2;
// The pixels the seek bar's buttons and margins take from its width, and add at its left.
constexpr int kSeekBarMargins = 68;
constexpr int kSeekBarLeftMargin = 17;
constexpr double kPlaylistMenuPart = 0.4;

}  // namespace

// ---- Toggles and their menus

void TForm1::ToggleButton(TMegaImage* button) {
    // NomPicRealVid is both the picture slot and the mode itself: RepeatOn and SleepOn read 2 as
    // on. Any value but 2 turns to 2.
    button->NomPicRealVid = button->NomPicRealVid == 2 ? 1 : 2;
    ShowSlot(*button, button->NomPicRealVid);
}

void TForm1::PopupAtCursor(TPopupMenu* menu) {
    const TPoint cursor = GetCursorPos();
    menu->Popup(cursor.X, cursor.Y);
}

void TForm1::ImgRepeatClick(TObject*) { ToggleButton(ImgRepeat); }
void TForm1::ImgRepStrClick(TObject*) { PopupAtCursor(REpeatMenu); }
void TForm1::ImgSleepClick(TObject*) { ToggleButton(ImgSleep); }
void TForm1::ImgOptSleepClick(TObject*) { PopupAtCursor(SleepOptions); }

void TForm1::Afterendplaylist1Click(TObject*) { CheckInsteadOf(Afterendplaylist1, AfterendTimer1); }
void TForm1::AfterendTimer1Click(TObject*) { CheckInsteadOf(AfterendTimer1, Afterendplaylist1); }

void TForm1::Enabled1Click(TObject*) {
    if (Enabled1->Checked()) {
        Enabled1->SetChecked(false);  // the current track plays on from where it is
        return;
    }
    TMasPLayList& list = List();
    // With no tracks, quick play stays unchecked and the marks are kept.
    if (list.Count == 0) return;
    list.QuickPlayStage = 1;
    ResetPlayPosition();
    Enabled1->SetChecked(true);
    // Quick play and the A-B loop exclude each other: the marks go here, and setting mark A
    // unchecks Enabled1.
    HideMarkLabels();
    Model.ClearABMarks();
    // Remembers the track being left before the first one becomes current.
    list.Previous = list.Current;
    list.Current = 1;
    PlayCurrentItem(false);
}

// ---- The A-B marks

void TForm1::PlacedAtThumb(TLabel* label) {
    const int max = TimeSKRL->Max();
    // A maximum of 0 would divide by zero, so the label then goes to the start. With a bar 468
    // wide, a maximum of 200 and position 50, this gives 50 * 400 / 200 = 100.
    const int along = max == 0 ? 0 : int(Round(double(TimeSKRL->Position()) * (TimeSKRL->Width() - kSeekBarMargins) / max));
    // Puts the label's right edge at the thumb: 100 along, a bar at 10 and a label 6 wide give 100
    // + 10 + 17 - 6 = 121.
    label->SetLeft(along + TimeSKRL->Left() + kSeekBarLeftMargin - label->Width());
    label->Show();
}

void TForm1::ImgMarkClick(TObject*) {
    TMasPLayList& list = List();
    // AddToNom is 1 once both marks are set. So the first press sets A, the second sets B, and the
    // third clears them.
    if (ImgMark->AddToNom >= 1) {
        ImgMark->AddToNom = 0;
        Model.ClearABMarks();
        return;
    }
    if (list.MarkA == 0) {
        Enabled1->SetChecked(false);
        list.MarkA = list.Position;
        PlacedAtThumb(MarkL);
        return;
    }
    if (list.MarkB == 0) {
        // The marks are kept in order whichever is set first: A at 30000 and a second press at
        // 12000 give A = 12000 and B = 30000.
        if (list.MarkA < list.Position) {
            list.MarkB = list.Position;
            PlacedAtThumb(MarkR);
        } else if (list.MarkA > list.Position) {
            list.MarkB = list.MarkA;
            list.MarkA = list.Position;
            // MarkR takes over MarkL's place before MarkL moves to the new, earlier point.
            MarkR->SetLeft(MarkL->Left());
            PlacedAtThumb(MarkL);
        } else {
            return;  // B on A would loop on one point
        }
        MarkR->Show();
        ImgMark->AddToNom = 1;
    }
}

// ---- The analyser

void TForm1::ImgAnClick(TObject*) {
    if (!AnalyserOn()) {
        Engine->SpectrumOn(PaintFrame->Width(), PaintFrame->Height());
        Engine->SetSpectrumOutput(&PaintFrame->Canvas(), pnlSpectrum);
        // BASS output goes to the paint box and FMOD output to the panel, so only the matching
        // surface is shown.
        if (Engine->GetEngineName() == "BASS") {
            PaintFrame->Show();
            pnlSpectrum->Hide();
        } else if (Engine->GetEngineName() == "FMOD") {
            PaintFrame->Hide();
            pnlSpectrum->Show();
        }
        ImgAn->NomPicRealVid = 2;
        CmdSearch->Hide();
    } else {
        Engine->SpectrumOff();
        PaintFrame->Hide();
        pnlSpectrum->Hide();
        ImgAn->NomPicRealVid = 1;
        CmdSearch->Show();
        PaintFrame->Repaint();
    }
    ShowSlot(*ImgAn, ImgAn->NomPicRealVid);
}

void TForm1::Timer5Timer(TObject*) {
    if (AnalyserOn()) Engine->DrawSpectrum(&PaintFrame->Canvas());
}

// ---- The marquee

void TForm1::Timer2Timer(TObject*) {
    // The mini window's label is used only while the main window is hidden and the mini window
    // exists.
    const bool onMain = Visible() || !MinFrm;
    TLabel* target = onMain ? Label3 : MinFrm->Label3;
    const TColor back = onMain ? kMarqueeColor : kMiniBackColor;
    // Both windows share one bitmap, which is resized when the marquee changes to a label of
    // another size.
    if (MarqueeBitmap.Width() != target->Width() || MarqueeBitmap.Height() != target->Height())
        MarqueeBitmap.SetSize(target->Width(), target->Height());
    TCanvas& canvas = MarqueeBitmap.Canvas();
    canvas.Brush.Color = back;
    canvas.Font.SetColor(onMain ? clWhite : kMarqueeMiniText);
    canvas.Pen.Color = back;
    // Reaches past the bitmap's edges, so the old text is wiped completely before the new one is
    // drawn.
    canvas.Rectangle(-2, -1, target->Width() + 2, target->Height() + 2);
    // Moves one pixel per tick. With a label 200 wide and a text of 120, the position falls to
    // -119, and the next step starts again at 200, when the text has just left.
    if (--MarqueeX <= -MarqueeWidth) MarqueeX = target->Width();
    canvas.TextOut(MarqueeX, 0, MarqueeText);
    target->Canvas().Draw(0, 0, MarqueeBitmap);
}

// ---- The power-off at the end of the playlist

void TForm1::ShutdownWindows() {
    try {
        // Tries a forced power-off first; if Windows refuses, a plain shutdown, and then a
        // log-off.
        if (!ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0)) throw TShutdownEx("ExitWindowsEx failed");
    } catch (const TShutdownEx&) {
        if (!ExitWindowsEx(EWX_SHUTDOWN, 0)) ExitWindowsEx(EWX_LOGOFF, 0);
    }
}

// ---- The playlist menu

void TForm1::ImgPlayListAZMouseDown(TObject*, TMouseButton, TShiftState, int X, int) {
    // Only the left part of the picture opens the menu: at a width of 50, X from 0 to 20.
    if (X >= 0 && X <= Round(ImgPlayListAZ->Width() * kPlaylistMenuPart)) PopupAtCursor(PlaylistMenu);
}

void TForm1::LoadPlaylist1Click(TObject*) {
    OpenDialog1->Title = std::string(kLoadPlaylistCaption);
    if (!OpenDialog1->Execute()) return;
    Model.LoadPlaylistFromMenu(OpenDialog1->FileName);
    ShowLoadedTimes();
}

void TForm1::SavePlaylist1Click(TObject*) {
    SaveDialog1->Title = std::string(kSavePlaylistCaption);
    if (!SaveDialog1->Execute()) return;
    Model.SavePlaylistFromMenu(SaveDialog1->FileName);
}

void TForm1::ClearPlayList1Click(TObject*) { Model.ClearPlaylist(); }

void TForm1::ImgUndoClick(TObject*) { Model.UndoPlaylist(); }

void TForm1::ListBox5DblClick(TObject*) {
    // The index is -1 with no line selected; box lines count from 0 and tracks from 1.
    if (ListBox5->ItemIndex() >= 0) PlayItem(ListBox5->ItemIndex() + 1);
}

// ---- Leaving the player

void TForm1::SaveStateAtExit() {
    SaveConfig(std::string(kConfigFileName));
    CopyPlayMasiv(Model.Slot(VisibleTab()), Model.ActivePlaylist);
    for (TPlaylistTab tab : {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2})
        if (!Model.KeepsSlotFile(tab)) SavePlaylistFile(Model.Slot(tab), SlotFilePath(AppDir, tab));
    Engine->Stop();
}

void TForm1::ExitPlayer(TExitPath path) {
    if (SyncThread) SyncThread->Hold();
    try {
        SaveStateAtExit();
    } catch (...) {
        if (SyncThread) SyncThread->ReleaseToIdle();
        throw;
    }
    if (path == TExitPath::PowerOff) {
        ShutdownWindows();
    } else if (path == TExitPath::RebootCommand) {
        // Asked, never forced; when refused the player stays and the thread waits for a track.
        if (!ExitWindowsEx(EWX_SHUTDOWN, 0) && SyncThread) SyncThread->ReleaseToIdle();
    } else {
        Close();
    }
}

void TForm1::ImgCloseClick(TObject*) { ExitPlayer(TExitPath::CloseButton); }

// ---- The follow cycle

uint8_t TForm1::EngineState() { return Engine->GetState(); }
int32_t TForm1::EnginePosition() { return Engine->GetPosition(); }

TFollowModes TForm1::Modes() const {
    // The values are matched to the fields of TFollowModes by position, so their order must follow
    // its declaration.
    return {Enabled1->Checked(), RepeatOn(), mRepeatOneSong->Checked(), mRepeatAllPlayList->Checked(), SleepOn(),
            Afterendplaylist1->Checked()};
}

void TForm1::RepaintPlaylistBox() { ListBox5->Repaint(); }

void TForm1::ShowIdleMarquee() { SetMarqueeText(kIdleMarqueeText); }

// The leading :: is needed, because inside the class the plain name would find this method instead
// of the free function.
void TForm1::FollowEngine() { ::FollowEngine(List(), QuickPlayTable, *this); }

void TForm1::StepFailed(std::exception_ptr error) { Application.HandleException(error); }
