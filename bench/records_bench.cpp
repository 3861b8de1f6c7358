// Load and save of a 10,000-task list (5 steps each) in the data-file layout, beside the cost of
// writing and renaming the same bytes with plain POSIX calls, with and without fsync.
// The files go to $PINDLE_BENCH_DIR (default: a fresh folder under /tmp); point it at the disk you care about.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "records/data_files.h"
#include "records/task.h"

namespace {

using namespace pindle;
namespace fs = std::filesystem;

// Ids and times are fixed, so each run writes the same bytes. The task number goes into the id in
// hexadecimal: task 9999 ends in 00000000270f, and its fifth step in 0000270f0004.
std::vector<Task> make_tasks() {
  std::vector<Task> tasks;
  tasks.reserve(10'000);
  const UtcTime stamp{1'765'000'000, 123'456'700};
  for (int t = 0; t < 10'000; ++t) {
    // The quotes in the title and the line break in the description make the writer escape; even
    // tasks leave the last field unset and odd ones set it, so both forms are measured.
    Task task{fmt::format("1b4e28ba-2fa1-41d2-883f-{:012x}", t),
              fmt::format("第{}个任务: 整理季度报告 \"draft\"", t),
              {},
              TaskStatus::InProgress,
              stamp,
              stamp,
              "2026-12-14T09:00",
              "2026-12-14T18:00",
              "把数据核对一遍, 然后发给团队.\n第二行说明",
              t % 2 == 0 ? std::optional<bool>() : std::optional<bool>(true)};
    for (int s = 0; s < 5; ++s) {
      task.steps.push_back(Step{fmt::format("6fa459ea-ee8a-4ca4-894e-{:08x}{:04x}", t, s),
                                fmt::format("步骤 {}: 收集材料", s),
                                s < 2 ? StepStatus::Completed : StepStatus::Pending, stamp, "2026-12-14T09:00",
                                "2026-12-14T10:00", "", std::nullopt});
    }
    tasks.push_back(std::move(task));
  }
  return tasks;
}

// A folder made here is removed at the end of the run; a given one is left as it is.
fs::path created_root;

const fs::path& bench_dir() {
  static const fs::path dir = [] {
    fs::path root;
    if (const char* given = std::getenv("PINDLE_BENCH_DIR")) {
      root = given;
    } else {
      char pattern[] = "/tmp/pindle-bench-XXXXXX";
      // Only this branch sets created_root, which is how main knows the folder is its to delete;
      // both paths copy the text, so they outlive the local array.
      root = created_root = ::mkdtemp(pattern);
    }
    fs::create_directories(root / "pindle");
    return root / "pindle";
  }();
  return dir;
}

const std::vector<Task>& tasks() {
  static const std::vector<Task> list = make_tasks();
  return list;
}

// The first call also builds the list through tasks(); later calls return the same text without
// formatting it again.
const std::string& file_text() {
  static const std::string text = write_task_list_pretty(tasks());
  return text;
}

void BM_SaveTasks(benchmark::State& state) {
  bench_dir();
  file_text();  // builds the list outside the timing
  for (auto _ : state) {
    if (!save_tasks(bench_dir(), tasks()).ok()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_text().size()));
  state.counters["file_MB"] = static_cast<double>(file_text().size()) / 1e6;
}

void BM_LoadTasks(benchmark::State& state) {
  // Saved here too, so the load finds its file even when BM_SaveTasks was filtered out.
  if (!save_tasks(bench_dir(), tasks()).ok()) state.SkipWithError("save failed");
  for (auto _ : state) {
    auto loaded = load_tasks(bench_dir());
    // Only the count is compared, which catches missing tasks but not changed fields.
    if (loaded.size() != tasks().size()) state.SkipWithError("load lost tasks");
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_text().size()));
}

void BM_FormatPrettyText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(write_task_list_pretty(tasks()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_text().size()));
}

void BM_ParseText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_task_list(file_text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_text().size()));
}

// The same bytes through open/write/close/rename: the floor any save pays for the disk alone.
void BM_PosixWriteRename(benchmark::State& state) {
  const bool sync = state.range(0) != 0;
  const std::string temp = (bench_dir() / "plain.json.tmp").string();
  const std::string target = (bench_dir() / "plain.json").string();
  const std::string& bytes = file_text();
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from done. An error or zero ends
    // it with done short, which the check below turns into a failure; a failed open skips it.
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // The order matters: fsync, when asked for, comes before close and rename, so the new bytes
    // reach the disk before the name points at them.
    if (fd < 0 || done != bytes.size() || (sync && ::fsync(fd) != 0) || ::close(fd) != 0 ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
      state.SkipWithError("plain write failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Benchmarks run in the order registered, so in a full run saving comes first and builds the list
// and text that the later ones use.
BENCHMARK(BM_SaveTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatPrettyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosixWriteRename)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows; anything left ends the run before a folder is made.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Still empty when the folder was given or no benchmark asked for one.
  if (!created_root.empty()) fs::remove_all(created_root);
}
