// Test helper for the Windows build under wine: starts a program with an anonymous pipe for
// its standard input, as a Windows GUI does, and copies this process's own input into it.
// (A pipe of the Linux host, handed to a Windows program directly, cannot be peeked at
// under wine.) Output and errors are the program's own; the exit status is passed on.
//   wine-pipe-relay.exe PROGRAM [ARGUMENTS...]
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace {

HANDLE pipe_in;  // the writing end, ours alone

DWORD WINAPI copy_input(void*) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    DWORD written = 0;
    if (!WriteFile(pipe_in, buffer, n, &written, nullptr)) break;
  }
  // The end of our input is the end of the program's.
  CloseHandle(pipe_in);
  return 0;
}

// The argument quoted for CommandLineToArgvW's rules.
void append_quoted(std::wstring& line, const wchar_t* arg) {
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t* p = arg; *p; ++p) {
    if (*p == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(*p == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += *p;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

HANDLE inheritable(HANDLE h) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return h;
  return copy;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 125;
  std::wstring line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += L' ';
    append_quoted(line, argv[i]);
  }

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE pipe_out = nullptr;
  if (!CreatePipe(&pipe_out, &pipe_in, &inherit, 0)) return 125;
  SetHandleInformation(pipe_in, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = pipe_out;
  start.hStdOutput = inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
  start.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
  // The program is killed with this process (the tests kill the process they started).
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &start,
                      &child))
    return 126;
  if (job) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(pipe_out);
  CloseHandle(start.hStdOutput);
  CloseHandle(start.hStdError);

  CreateThread(nullptr, 0, copy_input, nullptr, 0, nullptr);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  ExitProcess(status);
}
