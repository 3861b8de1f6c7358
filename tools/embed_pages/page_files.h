#pragma once
// Reading the built pages and writing them out as a C++ table for the executable.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pindle::embed {

struct PageFile {
  std::string key;  // URL path: "/" + path relative to dist/, with "/" separators
  std::filesystem::path source;
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> compressed;
  std::string mime_type;
};

// Every regular file under `dist`, compressed, sorted by key in ascending byte order.
// Throws std::runtime_error when a file cannot be read or compressed.
std::vector<PageFile> read_page_files(const std::filesystem::path& dist);

std::string mime_type_for(std::string_view key);

// "'sha256-" + Base64(SHA-256(bytes)) + "'"
std::string csp_sha256(const std::vector<std::uint8_t>& bytes);

// The C++ source that defines pindle::embedded_pages() over `files`.
std::string table_source(const std::vector<PageFile>& files);

// A make-style dependency file: `output` depends on every page file and folder under `dist`.
std::string depfile_text(const std::string& output, const std::filesystem::path& dist,
                         const std::vector<PageFile>& files);

}  // namespace pindle::embed
