#pragma once
// A folder of built pages as the tests see it, read straight from disk.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <openssl/evp.h>

namespace pindle::testing {

inline std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `dir` by its URL path ("/assets/x.js"), in byte order.
inline std::map<std::string, std::filesystem::path> page_files(const std::filesystem::path& dir) {
  std::map<std::string, std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files["/" + entry.path().lexically_relative(dir).generic_string()] = entry.path();
  }
  return files;
}

// "'sha256-" + Base64(SHA-256(bytes)) + "'", computed here on its own.
inline std::string csp_hash_of(const std::vector<std::uint8_t>& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::array<unsigned char, 64> text{};
  int length = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(size));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length)) + "'";
}

// The script hashes the table must hold for `dir`: one per .js file, in path order.
inline std::vector<std::string> expected_script_hashes(const std::filesystem::path& dir) {
  std::vector<std::string> hashes;
  for (const auto& [key, path] : page_files(dir)) {
    if (key.ends_with(".js")) hashes.push_back(csp_hash_of(read_file(path)));
  }
  return hashes;
}

}  // namespace pindle::testing
