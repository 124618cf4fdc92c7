#pragma once
// The welcome window, created with the others at start-up.
#include "platform/vcl/Forms.h"

class TWelcome : public TForm {
public:
    TWelcome();
    ~TWelcome() override;
};

extern TWelcome* Welcome;
