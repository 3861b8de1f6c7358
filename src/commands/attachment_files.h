#pragma once
// The attachments folder (relative to the working directory) and the files in it.
#include <string>
#include <string_view>

#include "records/result.h"

namespace pindle {

inline constexpr std::string_view attachments_folder_name = "attachments";

// The extension of the caller's file name ("report.PDF" -> "PDF", ".env" -> "bin", "notes." -> "").
std::string attachment_extension(std::string_view file_name);

// "attachments/<ideaId>_<uuid>.<extension>", refused unless the file lands directly in the folder.
Result<std::string> stored_attachment_path(std::string_view idea_id, std::string_view uuid, std::string_view extension);

// Deletes the file behind a stored path only when it lies directly in the attachments folder;
// every failure is silent.
void remove_attachment_file(std::string_view stored_path);

}  // namespace pindle
