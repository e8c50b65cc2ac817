// Line input over read(2) (ReadFile on Windows, the host's input channel under WebAssembly)
// with the process's own buffer. A stdio reader would pull several lines into its hidden
// buffer at once, and a readiness test of the descriptor alone would then miss a "stop"
// that is already inside the process.
#include "core/input.h"

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
// The host (wasm/host.js) copies input that the other side of a shared buffer has written
// into buffer: at most size bytes, their count returned, -1 once the input has ended and
// nothing is left. With wait 0 it returns 0 at once when nothing has come; otherwise it
// blocks the engine's worker until something does.
extern "C" int vorn_host_read(char* buffer, int size, int wait);
#else
#include <sys/select.h>
#include <unistd.h>
#endif

namespace vorn {

namespace {

// Holds at least one whole command line and its end-of-line character.
constexpr size_t INPUT_BUFFER_SIZE = 16384;

struct InputBuffer {
  char data[INPUT_BUFFER_SIZE];
  size_t head;  // first unread byte
  size_t tail;  // one past the last byte read from the descriptor
  bool ended;   // read(2) reported end of input or an error
};

InputBuffer input;

// Moves the unread bytes to the start of the buffer.
void make_room() {
  if (input.head > 0) {
    std::memmove(input.data, input.data + input.head, input.tail - input.head);
    input.tail -= input.head;
    input.head = 0;
  }
}

#ifdef _WIN32
// Standard input is read by a thread of its own, which blocks in ReadFile and hands what it
// reads over here. Whether a read would wait then never depends on asking the handle: a
// pipe of the Linux host under wine says it is a pipe, yet cannot be peeked at, and a
// console or a file each answer the question in their own way, or not at all.
constexpr DWORD READER_CHUNK = 4096;

struct Reader {
  SRWLOCK lock;
  CONDITION_VARIABLE changed;  // bytes came or were taken, or the input ended
  char data[INPUT_BUFFER_SIZE];
  size_t count;  // bytes read and not yet taken
  bool ended;    // ReadFile reported the end of input or an error
  bool started;
};

Reader reader = {SRWLOCK_INIT, CONDITION_VARIABLE_INIT, {}, 0, false, false};

DWORD WINAPI read_standard_input(void*) {
  const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  char chunk[READER_CHUNK];
  for (;;) {
    DWORD n = 0;
    // A broken pipe (the GUI gone) or 0 bytes is the end; an interrupted console read is
    // tried again.
    const bool ok = ReadFile(h, chunk, READER_CHUNK, &n, nullptr) != 0;
    if (!ok && GetLastError() == ERROR_OPERATION_ABORTED) continue;
    AcquireSRWLockExclusive(&reader.lock);
    if (!ok || n == 0) {
      reader.ended = true;
      WakeAllConditionVariable(&reader.changed);
      ReleaseSRWLockExclusive(&reader.lock);
      return 0;
    }
    for (DWORD done = 0; done < n;) {
      while (reader.count == INPUT_BUFFER_SIZE) SleepConditionVariableSRW(&reader.changed, &reader.lock, INFINITE, 0);
      size_t room = INPUT_BUFFER_SIZE - reader.count;
      size_t part = n - done < room ? n - done : room;
      std::memcpy(reader.data + reader.count, chunk + done, part);
      reader.count += part;
      done += DWORD(part);
      WakeAllConditionVariable(&reader.changed);
    }
    ReleaseSRWLockExclusive(&reader.lock);
  }
}

// Moves what the reader has into the input buffer (which has room: see fill_buffer), first
// waiting for it when `wait`. False when nothing was moved and nothing more will come, or
// (without waiting) nothing has come yet.
bool take_from_reader(bool wait) {
  AcquireSRWLockExclusive(&reader.lock);
  if (!reader.started) {
    reader.started = true;
    // Started on the first read: the command-line words end the process before any.
    const HANDLE thread = CreateThread(nullptr, 0, read_standard_input, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
    else reader.ended = true;
  }
  while (wait && reader.count == 0 && !reader.ended)
    SleepConditionVariableSRW(&reader.changed, &reader.lock, INFINITE, 0);
  const size_t room = INPUT_BUFFER_SIZE - input.tail;
  const size_t part = reader.count < room ? reader.count : room;
  std::memcpy(input.data + input.tail, reader.data, part);
  input.tail += part;
  std::memmove(reader.data, reader.data + part, reader.count - part);
  reader.count -= part;
  const bool ended = reader.ended && reader.count == 0;
  if (part > 0) WakeAllConditionVariable(&reader.changed);
  ReleaseSRWLockExclusive(&reader.lock);
  if (part == 0 && ended) input.ended = true;
  return part > 0;
}
#endif

// Reads more bytes from standard input, blocking. Returns false when nothing more will come.
bool fill_buffer() {
  if (input.ended) return false;
  make_room();
  if (input.tail == INPUT_BUFFER_SIZE) return true;
#ifdef _WIN32
  if (take_from_reader(true)) return true;
  input.ended = true;
  return false;
#elif defined(__EMSCRIPTEN__)
  const int n = vorn_host_read(input.data + input.tail, int(INPUT_BUFFER_SIZE - input.tail), 1);
  if (n > 0) {
    input.tail += size_t(n);
    return true;
  }
  input.ended = true;
  return false;
#else
  for (;;) {
    ssize_t n = read(0, input.data + input.tail, INPUT_BUFFER_SIZE - input.tail);
    if (n > 0) {
      input.tail += size_t(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    input.ended = true;
    return false;
  }
#endif
}

}  // namespace

bool input_waiting() {
  for (;;) {
    const size_t available = input.tail - input.head;
    if (std::memchr(input.data + input.head, '\n', available)) return true;
    // The end of input, and a line too long for the buffer, are read without waiting too.
    if (input.ended || available == INPUT_BUFFER_SIZE) return true;
    // A line still being written is not waiting: reading it would stall the search.
#if defined(_WIN32)
    // The check and the move in one, as under WebAssembly.
    make_room();
    if (!take_from_reader(false)) return input.ended;
    continue;
#elif defined(__EMSCRIPTEN__)
    // The check and the read in one: whatever has come is taken now.
    make_room();
    const int n = vorn_host_read(input.data + input.tail, int(INPUT_BUFFER_SIZE - input.tail), 0);
    if (n == 0) return false;
    if (n > 0)
      input.tail += size_t(n);
    else
      input.ended = true;
    continue;
#else
    fd_set set;
    FD_ZERO(&set);
    FD_SET(0, &set);
    timeval zero = {0, 0};
    if (select(1, &set, nullptr, nullptr, &zero) <= 0) return false;
#endif
    fill_buffer();  // one read, which the readiness test says will not block
  }
}

namespace {

// Copies a line out of the buffer: carriage returns before its end dropped, a NUL (which
// would cut it short) taken as a blank.
void copy_line(char* buffer, const char* start, size_t length) {
  while (length > 0 && start[length - 1] == '\r') --length;
  std::memcpy(buffer, start, length);
  buffer[length] = '\0';
  for (size_t i = 0; i < length; ++i)
    if (buffer[i] == '\0') buffer[i] = ' ';
}

// Drops input up to and including the next end-of-line character (or to the end of input).
void skip_rest_of_line() {
  for (;;) {
    const char* start = input.data + input.head;
    const size_t available = input.tail - input.head;
    if (const void* nl = std::memchr(start, '\n', available)) {
      input.head += size_t(static_cast<const char*>(nl) - start) + 1;
      return;
    }
    input.head = input.tail;
    if (!fill_buffer()) return;
  }
}

InputStatus read_line(char* buffer, size_t size, bool pieces) {
  if (size == 0) return InputStatus::END;
  size_t limit = size - 1;
  if (limit > INPUT_BUFFER_SIZE - 1) limit = INPUT_BUFFER_SIZE - 1;
  size_t scanned = 0;  // bytes already known to hold no end-of-line character
  for (;;) {
    size_t available = input.tail - input.head;
    const char* start = input.data + input.head;  // valid until the next fill
    // A line of exactly `limit` characters is still whole when its newline follows it.
    size_t window = available < limit + 1 ? available : limit + 1;
    const void* nl = scanned < window ? std::memchr(start + scanned, '\n', window - scanned) : nullptr;
    if (nl) {
      const size_t length = size_t(static_cast<const char*>(nl) - start);
      copy_line(buffer, start, length);
      input.head += length + 1;
      return InputStatus::LINE;
    }
    if (available > limit) {
      copy_line(buffer, start, limit);
      input.head += limit;
      if (pieces) return InputStatus::LINE;
      skip_rest_of_line();
      return InputStatus::TOO_LONG;
    }
    scanned = window;
    if (fill_buffer()) continue;
    // The buffer may have been moved down by the failed fill.
    start = input.data + input.head;
    available = input.tail - input.head;
    if (available == 0) return InputStatus::END;
    copy_line(buffer, start, available);  // a last line without a newline
    input.head += available;
    return InputStatus::LINE;
  }
}

}  // namespace

InputStatus read_input_line(char* buffer, size_t size) { return read_line(buffer, size, false); }

bool read_input_piece(char* buffer, size_t size) { return read_line(buffer, size, true) != InputStatus::END; }

void input_reset() {
  input.head = input.tail = 0;
  input.ended = false;
}

}  // namespace vorn
