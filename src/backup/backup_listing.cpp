#include "backup/backup_listing.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "backup/backup_paths.h"
#include "records/data_files.h"
#include "records/json.h"
#include "records/log.h"

namespace pindle {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the UTF-8 sequence led by `lead` and the range its second byte must lie in; 0 when
// `lead` starts none.
struct SequenceShape {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

SequenceShape sequence_shape(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += bytes[i++];
      continue;
    }
    const SequenceShape shape = sequence_shape(lead);
    std::size_t end = i + 1;
    // One replacement per maximal invalid prefix of a sequence.
    while (shape.length && end < i + shape.length && end < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[end]);
      const bool second = end == i + 1;
      if (next < (second ? shape.second_low : 0x80) || next > (second ? shape.second_high : 0xBF)) break;
      ++end;
    }
    if (shape.length && end == i + shape.length) {
      out.append(bytes.substr(i, shape.length));
    } else {
      out += kReplacement;
    }
    i = end;
  }
  return out;
}

Result<std::vector<BackupFile>> list_backups(std::string_view data_type) {
  namespace fs = std::filesystem;
  const fs::path folder = backups_dir();
  if (!path_exists(folder)) return std::vector<BackupFile>{};

  const std::string prefix = fmt::format("{}_", data_type);
  constexpr std::string_view suffix = ".json";
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return Error{fmt::format("读取备份目录失败: {}", io_error_text(error.value()))};

  std::vector<BackupFile> files;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    std::string name = utf8_lossy(entries->path().filename().native());
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    std::error_code size_error;
    const std::uintmax_t size = entries->file_size(size_error);
    std::string created_at = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    files.push_back({std::move(name), std::string(data_type), std::move(created_at), size_error ? 0 : size});
  }
  std::stable_sort(files.begin(), files.end(),
                   [](const BackupFile& a, const BackupFile& b) { return a.created_at > b.created_at; });
  return files;
}

Result<std::size_t> cleanup_old_backups(std::string_view data_type) {
  auto listed = list_backups(data_type);
  if (!listed) return Error{listed.error()};
  const auto& files = listed.value();
  std::size_t deleted = 0;
  const auto folder = backups_dir();
  for (std::size_t i = kBackupsKeptPerType; i < files.size(); ++i) {
    // unlink, not filesystem::remove: an empty folder with a backup's name is no backup to delete.
    if (::unlink((folder / files[i].filename).c_str()) != 0) continue;
    log_info(fmt::format("已删除旧备份: {}", files[i].filename));
    ++deleted;
  }
  return deleted;
}

void write_backup_files(std::string& out, const std::vector<BackupFile>& files) {
  out += '[';
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i) out += ',';
    out += "{\"filename\":";
    append_json_string(out, files[i].filename);
    out += ",\"file_type\":";
    append_json_string(out, files[i].file_type);
    out += ",\"created_at\":";
    append_json_string(out, files[i].created_at);
    out += fmt::format(",\"size\":{}}}", files[i].size);
  }
  out += ']';
}

}  // namespace pindle
