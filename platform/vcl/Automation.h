#pragma once
// The automation runner for tests: a script of UI actions, one command a line, run once the
// application's windows exist. NAME is Window.Component (the window by its name or class name,
// the component by its name); a window alone is NAME without a dot.
//   click NAME            a left click in the middle of a control; a menu item's Click
//   dblclick NAME [ITEM]  a double-click; on a list box at line ITEM (an index or a line's text)
//   key NAME KEY          a key press on a control ("Enter", "Ctrl+Z", "Alt+Down", "F5", "A")
//   type NAME TEXT        types TEXT (the rest of the line) into a control
//   wait MS               lets the application run for MS milliseconds
//   waitfor MS NAME TEXT  lets the application run until the state of NAME (as dump prints it)
//                         holds TEXT; fails when that has not happened within MS milliseconds
//   grab WINDOW FILE.png  writes a picture of the window
//   dump NAME             prints "NAME: <state>" on standard output
//   answer ANSWER         answers the next dialog: ok, cancel, yes, no, abort, retry, ignore,
//                         or "file PATH" for a file or folder dialog
//   quit                  ends the application
// Blank lines and lines starting with # are skipped. A command that fails prints
// "automation: line N: ..." on standard error and ends the application with exit code 3; the
// end of the script ends it too.
#include <string>
#include <vector>

void StartAutomation(const std::string& scriptFile);
void StartAutomationLines(std::vector<std::string> lines);
