// The daily backup check as a panel opening meets it (already done today, and the one full check of
// a day on 1,000 tasks with 30 older copies to prune), the backup listing, and the Markdown export.
// Run by hand: build/bench/backup_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "backup/backup_check.h"
#include "backup/backup_listing.h"
#include "backup/markdown_export.h"
#include "bench_tasks.h"
#include "records/data_files.h"

namespace {

namespace fs = std::filesystem;

// Steps of every status, so the export writes every mark.
std::vector<pindle::Task> task_list(int count) {
  auto tasks = pindle::bench::task_list(count);
  for (auto& task : tasks) {
    for (std::size_t s = 0; s < task.steps.size(); ++s) task.steps[s].status = static_cast<pindle::StepStatus>(s % 4);
  }
  return tasks;
}

// A fresh data folder holding tasks.json with `count` tasks, and ideas.json with one idea or none.
fs::path fresh_data_folder(int count, bool with_idea = true) {
  std::string pattern = (fs::temp_directory_path() / "pindle-backup-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path data = fs::path(pattern) / "pindle";
  fs::create_directories(data / "backups");
  std::ofstream(data / "tasks.json") << pindle::write_task_list_pretty(task_list(count));
  std::vector<pindle::Idea> ideas;
  if (with_idea) ideas.push_back({"idea-1", "想法", "# 内容", pindle::IdeaStatus::Pending, {"tag"}, {}, {}, {}});
  std::ofstream(data / "ideas.json") << pindle::write_idea_list_pretty(ideas);
  return pattern;
}

void write_old_copies(const fs::path& backups, int count) {
  for (int day = 1; day <= count; ++day)
    std::ofstream(backups / fmt::format("tasks_2000-01-{:02}_000000.json", day)) << "[]";
}

// The check's log lines would drown the figures.
class QuietStdout {
 public:
  QuietStdout() : saved_(::dup(1)) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }

 private:
  int saved_;
};

const pindle::Clock fixed_day = [] { return pindle::UtcTime{1751293501, 0}; };  // 2025-06-30 14:25:01 UTC

// With no ideas the idea day is never recorded, so every check reads the task file again.
void BM_BackupCheckAlreadyDoneToday(benchmark::State& run) {
  const fs::path home = fresh_data_folder(1'000, run.range(0) != 0);
  {
    QuietStdout quiet;
    (void)pindle::perform_backup_check(home / "pindle", fixed_day);
    for (auto _ : run) benchmark::DoNotOptimize(pindle::perform_backup_check(home / "pindle", fixed_day).ok());
  }
  fs::remove_all(home);
}
BENCHMARK(BM_BackupCheckAlreadyDoneToday)->ArgName("with_ideas")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_BackupCheckFirstOfTheDay(benchmark::State& run) {
  const fs::path home = fresh_data_folder(1'000);
  const fs::path backups = home / "pindle" / "backups";
  {
    QuietStdout quiet;
    for (auto _ : run) {
      run.PauseTiming();
      fs::remove(backups / "backup_tracker.json");
      write_old_copies(backups, 30);
      run.ResumeTiming();
      benchmark::DoNotOptimize(pindle::perform_backup_check(home / "pindle", fixed_day).ok());
    }
  }
  fs::remove_all(home);
}
BENCHMARK(BM_BackupCheckFirstOfTheDay)->Unit(benchmark::kMillisecond);

void BM_ListBackups(benchmark::State& run) {
  const fs::path home = fresh_data_folder(0);
  write_old_copies(home / "pindle" / "backups", 31);
  for (auto _ : run) benchmark::DoNotOptimize(pindle::list_backups(home / "pindle", "tasks").value().size());
  fs::remove_all(home);
}
BENCHMARK(BM_ListBackups)->Unit(benchmark::kMicrosecond);

void BM_TasksMarkdown(benchmark::State& run) {
  const auto tasks = task_list(1'000);
  for (auto _ : run) benchmark::DoNotOptimize(pindle::tasks_markdown(tasks, fixed_day()).size());
}
BENCHMARK(BM_TasksMarkdown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
