// embed_pages <dist folder> <output .cpp> [<depfile>]
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "page_files.h"

namespace {

void write_file(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps newlines as "\n" on Windows too.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // One check covers everything: a failed open or write leaves the stream failed, and flushing
  // forces buffered bytes out so late errors show here.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: embed_pages <dist folder> <output .cpp> [<depfile>]\n";
    return 2;
  }
  try {
    auto files = pindle::embed::read_page_files(argv[1]);
    write_file(argv[2], pindle::embed::table_source(files));
    // Written last, so a failure reading pages or writing the table leaves any earlier depfile
    // untouched.
    if (argc == 4) write_file(argv[3], pindle::embed::depfile_text(argv[2], argv[1], files));
  } catch (const std::exception& e) {
    std::cerr << "embed_pages: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
