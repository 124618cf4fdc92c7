#pragma once
// The About box: what the plug-in is, for which host, in which version.
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TAboutForm : public TForm {
public:
    TAboutForm(const std::string& hostName, const std::string& version);

    TImage* DiscImage;
    TLabel* NameLabel;
    TLabel* VersionLabel;
    TButton* OkButton;
};

void ShowAbout(const std::string& hostName, const std::string& version);
