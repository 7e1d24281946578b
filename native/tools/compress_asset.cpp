// Build-time compressor: one file into one Brotli stream. The build runs it once per asset, so
// the build tool's job count decides how many run at the same time.
//
//   compress_asset IN OUT
#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "compress_asset: " << message << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The smallest stream Brotli makes: the pages are compressed once and read many times.
std::string brotli(const std::string& input) {
  constexpr int quality = BROTLI_MAX_QUALITY;
  std::string out(BrotliEncoderMaxCompressedSize(input.size()) + 64, '\0');
  size_t out_size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, input.size(),
                             reinterpret_cast<const uint8_t*>(input.data()), &out_size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    fail("brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: compress_asset IN OUT");
  const fs::path input = argv[1], output = argv[2];
  const std::string compressed = brotli(read_file(input));
  std::error_code ec;
  fs::create_directories(output.parent_path(), ec);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << compressed;
  if (!out) fail("cannot write " + output.string());
  return 0;
}
