#pragma once
// Starting a child program without a shell. The child gets no descriptor beyond 0..2, default
// signal handling and an empty signal mask.
#include <string>
#include <sys/types.h>
#include <vector>

// Starts argv[0] (looked up in PATH when it has no "/") with argv as its arguments. With a
// showCommand of 0 or more the child's environment holds SORVEK_SHOWCMD. Answers 0 and the pid,
// or the errno of the failure.
int SpawnProgram(const std::vector<std::string>& argv, int showCommand, pid_t& pid);

// The file that starting `name` runs, as the start would find it: name itself when it holds
// "/", else the first executable file of that name in PATH. Answers 0, or the errno the start
// would fail with (ENOENT, ENOTDIR, EACCES).
int LocateProgram(const std::string& name, std::string& file);

// Starts the program and leaves it running; its exit is collected in the background.
int SpawnDetached(const std::vector<std::string>& argv, int showCommand);

// Waits up to timeoutMs for the child's exit; answers its exit status, or -1 when it was killed
// by a signal or is still running (then it is collected in the background).
int WaitForExit(pid_t pid, int timeoutMs);
