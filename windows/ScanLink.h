#pragma once
// What the main window's library selector asks of the scan window. The scan window registers
// itself; until one is registered a CD rebuild does nothing.
#include <string>

class TScanLink {
public:
    virtual ~TScanLink() = default;
    // A library build job is running (or a stopped one is still ending).
    virtual bool JobRunning() const = 0;
    // Rebuilds the CD library from root: the scan window shown, "Clear Library And Add Files"
    // chosen, root in its folder edit, and the job started as its Start button starts it.
    virtual void StartCdRebuild(const std::string& root) = 0;
    // Offers to scan root after the running job.
    virtual void QueueScan(const std::string& root) = 0;
};

// The registered scan window, or nullptr.
TScanLink* ScanLink();
void SetScanLink(TScanLink* link);
