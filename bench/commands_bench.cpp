// update_step_status on 10,000 tasks of 5 steps, against the bare write+rename of the same file.
// Run by hand: build/bench/commands_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_tasks.h"
#include "commands/dispatcher.h"
#include "commands/no_windows_shell.h"
#include "records/app_state.h"
#include "records/data_files.h"

namespace {

namespace fs = std::filesystem;

std::vector<pindle::Task> big_task_list() { return pindle::bench::task_list(10'000); }

// The folder is made on the first call and kept in a static, so the benchmarks here share it and
// main can remove it by asking again.
fs::path bench_data_home() {
  static const fs::path home = [] {
    const char* base = std::getenv("PINDLE_BENCH_DIR");  // to measure on another disk
    const fs::path parent = base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path();
    std::string pattern = (parent / "pindle-commands-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in the string itself, so from here on pattern holds the real
    // path.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::create_directories(fs::path(pattern) / "pindle");
    return fs::path(pattern);
  }();
  return home;
}

void BM_UpdateStepStatus(benchmark::State& run) {
  pindle::AppState state(bench_data_home() / "pindle");
  *state.tasks.lock() = big_task_list();
  pindle::NoWindowsShell shell;
  pindle::CommandContext context{state, shell};
  // The last task, so the lookup scans the whole list.
  pindle::CommandRequest request{"update_step_status", pindle::JsonValue::object(), "panel"};
  // The list starts with every step Pending and flip is 1 on the first pass, so the first request
  // sends the status already held; after that Completed and Pending alternate and each request is
  // a real change.
  const char* statuses[] = {"Completed", "Pending"};
  int flip = 0;
  for (auto _ : run) {
    request.payload = pindle::JsonValue{{"taskId", "task-9999"}, {"stepId", "step-4"}, {"status", statuses[flip ^= 1]}};
    auto answer = pindle::dispatch_command(context, request);
    if (!answer || !answer->resolved) run.SkipWithError("update_step_status failed");
    benchmark::DoNotOptimize(answer);
  }
  // Read after the loop, once the command has written the file; this overload of file_size throws
  // if there is none.
  run.counters["file_bytes"] = static_cast<double>(fs::file_size(state.data_dir / "tasks.json"));
}
BENCHMARK(BM_UpdateStepStatus)->Unit(benchmark::kMillisecond);

// The file of the same list, written and renamed over the old one with nothing else done.
void BM_PlainWriteRename(benchmark::State& run) {
  const fs::path target = bench_data_home() / "pindle" / "plain.json";
  const fs::path temporary = bench_data_home() / "pindle" / "plain.json.tmp";
  // Built before the loop, so turning the list into text is not timed here.
  const std::string text = pindle::write_task_list_pretty(big_task_list());
  for (auto _ : run) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Checked left to right: the rename is reached only after one write took the whole text and
    // the close succeeded. A short write counts as a failure and is not continued.
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::close(fd) != 0 ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
      run.SkipWithError("write+rename failed");
    }
  }
  run.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PlainWriteRename)->Unit(benchmark::kMillisecond);

// The records' own atomic write (which also syncs), for scale.
void BM_WriteFileAtomically(benchmark::State& run) {
  const fs::path target = bench_data_home() / "pindle" / "atomic.json";
  const std::string text = pindle::write_task_list_pretty(big_task_list());
  for (auto _ : run) {
    if (!pindle::write_file_atomically(target, text)) run.SkipWithError("write_file_atomically failed");
  }
}
BENCHMARK(BM_WriteFileAtomically)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing. When no benchmark ran, this call
  // makes the folder and removes it at once.
  fs::remove_all(bench_data_home(), ignored);
  return 0;
}
