#pragma once
// A shown form to put controls on, and a log the handlers write to.
#include <QApplication>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

class TestForm : public TForm {
public:
    TestForm() : TForm("TTestForm", false) {
        SetBounds(40, 40, 400, 300);
        Show();
        QApplication::processEvents();
    }
};

struct EventLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};
