#pragma once
#include <filesystem>
#include <string>

namespace pindle {

// The system's calls end a path at its first NUL byte: such a path would name another file.
inline bool has_nul_byte(const std::filesystem::path& path) { return path.native().find('\0') != std::string::npos; }

}  // namespace pindle
