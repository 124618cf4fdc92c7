#include "windows/PlayerStart.h"

#include "windows/ConfigRecord.h"
#include "windows/Eq.h"
#include "windows/Main.h"
#include "windows/MiniForm.h"
#include "windows/OtherWindows.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Vintar.h"

void CreatePlayerWindows() {
    Application.CreateForm(Form1);
    Application.CreateForm(Equalizer);
    Application.CreateForm(MinFrm);
    Application.CreateForm(Vantir);
    Application.CreateForm(SorvekTagFinder);
    Application.CreateForm(Form2);
    Application.CreateForm(Welcome);
    Application.CreateForm(SorvekPreferences);
}

void SelectDefaultEngine() {
    SorvekPreferences->En_Bass->SetChecked(true);
    Engine->SetEngine("BASS");
    Form1->ApplyVolume(DefaultConfigRecord().Volume);
    Form1->Timer5->SetEnabled(true);
}
