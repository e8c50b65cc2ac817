#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "check.h"
#include "core/input.h"

namespace fuzzsession {

using namespace vorn;

namespace {

constexpr int TABLE_MB = 1;

[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::abort();
}

// Tables a previous input resized go back to the harness's size, and all start empty, so
// that an input behaves the same whatever ran before it.
void restore_tables(Engine& e) {
    if ((e.search.tt.size_mb != TABLE_MB || !e.search.tt.storage) && !allocate_transposition_table(e.search.tt, TABLE_MB)) die("tt");
  if ((e.worker.caches.eval.size_mb != TABLE_MB || !e.worker.caches.eval.storage) && !allocate_eval_cache(e.worker.caches.eval, TABLE_MB))
    die("eval cache");
  if ((e.worker.caches.pawn.size_mb != TABLE_MB || !e.worker.caches.pawn.storage) && !allocate_pawn_cache(e.worker.caches.pawn, TABLE_MB))
    die("pawn cache");
  clear_tables(e);
}

}  // namespace

std::vector<std::string> input_lines(const std::string& input) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < input.size();) {
    const size_t nl = input.find('\n', i);
    const size_t end = nl == std::string::npos ? input.size() : nl;
    std::string line = input.substr(i, end - i);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    for (char& ch : line)
      if (ch == '\0') ch = ' ';
    lines.push_back(line);
    i = end + 1;
  }
  return lines;
}

}  // namespace fuzzsession

// Every search the front ends start goes through here (the fuzz targets link with
// --wrap for it): a search must leave the position exactly as it found it, however it ended.
extern "C" int __real__ZN4vorn11search_rootERNS_6WorkerE(vorn::Worker& w);
extern "C" int __wrap__ZN4vorn11search_rootERNS_6WorkerE(vorn::Worker& w) {
  const fuzzcheck::Snapshot before(w.pos);
  const int found = __real__ZN4vorn11search_rootERNS_6WorkerE(w);
  const std::string d = fuzzcheck::Snapshot(w.pos).differs(before);
  if (!d.empty()) fuzzcheck::fail(w.pos, "the search left the position with a different " + d);
  return found;
}

namespace fuzzsession {

Engine& start() {
  static Engine* engine = [] {
    fuzzcheck::init_engine_tables();
    // VORN_FUZZ_OUTPUT=1 keeps the engine's answers, for looking at a reproducer.
    const char* keep = std::getenv("VORN_FUZZ_OUTPUT");
    if (!keep || *keep != '1') {
      const int null_fd = open("/dev/null", O_WRONLY);
      if (null_fd < 0 || dup2(null_fd, 1) < 0) die("stdout");
      close(null_fd);
    }
    static Engine e;
    init_context(e);
    restore_tables(e);
    return &e;
  }();
  return *engine;
}

int run(Engine& e, const std::string& text, int (*loop)(Engine&)) {
  renew_context(e);
  restore_tables(e);

  // The whole input goes into the pipe before the session starts, so the writer never
  // blocks; the session then reads it to its end.
  int fds[2];
  if (pipe(fds) != 0) die("pipe");
  const int capacity = fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  const size_t room = capacity > 0 ? size_t(capacity) : 65536;
  const size_t length = text.size() < room ? text.size() : room;
  for (size_t done = 0; done < length;) {
    const ssize_t n = write(fds[1], text.data() + done, length - done);
    if (n <= 0) die("write");
    done += size_t(n);
  }
  close(fds[1]);
  if (dup2(fds[0], 0) < 0) die("stdin");
  close(fds[0]);
  input_reset();

  const int status = loop(e);
  std::fflush(stdout);
  // Whatever the commands did, and however the searches ended, the position is whole.
  fuzzcheck::check_position(e.worker.pos, "after the session");
  return status;
}

}  // namespace fuzzsession
