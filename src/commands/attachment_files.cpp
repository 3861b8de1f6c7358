#include "commands/attachment_files.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace pindle {
namespace fs = std::filesystem;
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The last component of a name split at both separators, empty and "." components dropped.
std::string_view last_component(std::string_view name) {
  std::string_view last;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty() && component != ".") last = component;
    start = end + 1;
  }
  return last;
}

bool is_direct_child_of_attachments(const fs::path& path) {
  std::error_code error;
  const fs::path folder = fs::canonical(attachments_folder_name, error);
  if (error) return false;
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return false;
  return resolved.parent_path() == folder;
}

}  // namespace

std::string attachment_extension(std::string_view file_name) {
  const std::string_view component = last_component(file_name);
  if (component.empty() || component == "..") return "bin";
  const std::size_t dot = component.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "bin";
  return std::string(component.substr(dot + 1));
}

Result<std::string> stored_attachment_path(std::string_view idea_id, std::string_view uuid,
                                           std::string_view extension) {
  const std::string file_name = fmt::format("{}_{}.{}", idea_id, uuid, extension);
  // An id from a hand-edited or restored file must not steer the write out of the folder.
  const bool unsafe = file_name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
                      file_name.find("..") != std::string::npos;
  const fs::path path = fs::path(attachments_folder_name) / file_name;
  if (unsafe || !is_direct_child_of_attachments(path)) {
    return Error{fmt::format("Invalid attachment file name: {}", file_name)};
  }
  return path.string();
}

void remove_attachment_file(std::string_view stored_path) {
  // An entry from a hand-edited file: the system would read only its part before the NUL.
  if (stored_path.find('\0') != std::string_view::npos) return;
  std::error_code error;
  const fs::path file = fs::canonical(fs::path(stored_path), error);
  if (error) return;
  const fs::path folder = fs::canonical(attachments_folder_name, error);
  if (error) return;
  if (file.parent_path() != folder) return;
  // unlink, not filesystem::remove: an entry that names a folder is a failed deletion, not an rmdir.
  ::unlink(file.c_str());
}

}  // namespace pindle
