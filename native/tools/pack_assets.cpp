// Build-time packer: joins the Brotli streams of every file below a folder (made beforehand by
// compress_asset, one build step per file, as <compressed>/<path>.br) into one blob and writes a
// C++ source that embeds the blob, the file table, the SHA-256 digests of the script modules,
// optional text files and an optional 32x32 RGBA icon.
//
//   pack_assets --function NAME --root DIR --compressed DIR --cpp OUT.cpp --blob OUT.bin
//               [--text KEY=FILE]... [--icon PNG]
//
// The generated source defines `const chimelo::shell::gtk::PackedBundle& NAME()`.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string function;
  fs::path root;
  fs::path compressed;
  fs::path cpp_out;
  fs::path blob_out;
  std::vector<std::pair<std::string, fs::path>> texts;
  std::optional<fs::path> icon;
};

struct Entry {
  std::string key;  // "/" + path below the root, '/' separated
  fs::path file;
  std::string content;
  std::string compressed;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "pack_assets: " << message << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_if_changed(const fs::path& path, const std::string& content) {
  std::error_code ec;
  if (fs::exists(path, ec) && read_file(path) == content) return;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) fail("cannot write " + path.string());
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + arg);
      return argv[++i];
    };
    if (arg == "--function") {
      options.function = value();
    } else if (arg == "--root") {
      options.root = value();
    } else if (arg == "--compressed") {
      options.compressed = value();
    } else if (arg == "--cpp") {
      options.cpp_out = value();
    } else if (arg == "--blob") {
      options.blob_out = value();
    } else if (arg == "--icon") {
      options.icon = fs::path(value());
    } else if (arg == "--text") {
      std::string pair = value();
      auto eq = pair.find('=');
      if (eq == std::string::npos || eq == 0) fail("--text wants KEY=FILE, got " + pair);
      options.texts.emplace_back(pair.substr(0, eq), fs::path(pair.substr(eq + 1)));
    } else {
      fail("unknown option " + arg);
    }
  }
  if (options.function.empty() || options.root.empty() || options.compressed.empty() ||
      options.cpp_out.empty() || options.blob_out.empty()) {
    fail("--function, --root, --compressed, --cpp and --blob are required");
  }
  return options;
}

// Every regular file below `root`, skipping hidden files and folders (editor and VCS litter).
std::vector<Entry> collect(const fs::path& root) {
  if (!fs::is_directory(root)) fail("front-end folder not found: " + root.string());
  std::vector<Entry> entries;
  auto it = fs::recursive_directory_iterator(root);
  for (auto& item : it) {
    const std::string name = item.path().filename().string();
    if (!name.empty() && name[0] == '.') {
      if (item.is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!item.is_regular_file()) continue;
    Entry entry;
    entry.key = "/" + fs::relative(item.path(), root).generic_string();
    entry.file = item.path();
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

// The Brotli stream the build made for `entry`; a file the build did not compress is an error.
std::string compressed_stream(const fs::path& compressed_root, const Entry& entry) {
  const fs::path stream = compressed_root / (entry.key.substr(1) + ".br");
  if (!fs::is_regular_file(stream))
    fail("no compressed copy of " + entry.key + " at " + stream.string());
  return read_file(stream);
}

bool is_script_module(const std::string& key) {
  return key.size() > 3 && key.compare(key.size() - 3, 3, ".js") == 0;
}

std::string sha256_hex(const std::string& bytes) {
  gchar* hex = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(hex);
  g_free(hex);
  return out;
}

// CSP hash-source form of the text with CR LF normalised to LF: 'sha256-<base64>'.
std::string script_digest(const std::string& text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normalised.push_back(text[i]);
  }
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(normalised.data()), normalised.size());
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, length);
  std::string out = "'sha256-" + std::string(b64) + "'";
  g_free(b64);
  return out;
}

// A plain stand-in icon (an amber disc on transparency) for builds without the artwork.
std::vector<uint8_t> placeholder_icon() {
  std::vector<uint8_t> rgba(32 * 32 * 4, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
      double d = dx * dx + dy * dy;
      if (d > 14.5 * 14.5) continue;
      uint8_t* p = &rgba[(y * 32 + x) * 4];
      p[0] = 0xF2, p[1] = 0xA6, p[2] = 0x3B, p[3] = 0xFF;
    }
  }
  return rgba;
}

std::vector<uint8_t> load_icon(const fs::path& png) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(png.c_str(), &error);
  if (!pixbuf) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    fail("cannot read icon " + png.string() + ": " + message);
  }
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  if (w != 32 || h != 32 || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    g_object_unref(pixbuf);
    fail("icon " + png.string() + " must be 32 x 32 with 8-bit channels");
  }
  GdkPixbuf* with_alpha = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  g_object_unref(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(with_alpha);
  const guchar* pixels = gdk_pixbuf_read_pixels(with_alpha);
  std::vector<uint8_t> rgba;
  rgba.reserve(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    rgba.insert(rgba.end(), pixels + y * stride, pixels + y * stride + 128);
  g_object_unref(with_alpha);
  return rgba;
}

std::string c_string(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

// The blob's path goes into an assembler string inside a C++ string; keep it plain.
std::string asm_path(const fs::path& path) {
  std::string text = fs::absolute(path).string();
  if (text.find_first_of("\"\\\n") != std::string::npos) fail("unsupported build path " + text);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  std::vector<Entry> entries = collect(options.root);
  for (auto& e : entries) {
    e.content = read_file(e.file);
    e.compressed = compressed_stream(options.compressed, e);
  }

  std::string blob;
  std::ostringstream table, digests;
  size_t raw_total = 0;
  for (const auto& e : entries) {
    table << "    {" << c_string(e.key) << ", " << blob.size() << "u, " << e.compressed.size()
          << "u, " << e.content.size() << "u},\n";
    blob += e.compressed;
    raw_total += e.content.size();
    if (is_script_module(e.key)) digests << "    " << c_string(script_digest(e.content)) << ",\n";
  }
  // Keeps the blob symbol valid even for an empty folder.
  if (blob.empty()) blob.push_back('\0');

  std::ostringstream texts;
  for (const auto& [key, file] : options.texts) {
    texts << "    {" << c_string(key) << ", " << c_string(read_file(file)) << "},\n";
  }

  std::optional<std::vector<uint8_t>> icon;
  if (options.icon) {
    if (fs::exists(*options.icon)) {
      icon = load_icon(*options.icon);
    } else {
      std::cerr << "pack_assets: warning: " << options.icon->string()
                << " is missing; using a placeholder icon\n";
      icon = placeholder_icon();
    }
  }

  const std::string& fn = options.function;
  const std::string blob_symbol = "chimelo_packed_" + fn + "_blob";
  std::ostringstream cpp;
  // The blob's digest makes this source change whenever the blob does, so the object that
  // embeds it is rebuilt even when no offset or size moved.
  cpp << "// Generated by pack_assets from " << options.root.generic_string()
      << ". Do not edit.\n// blob sha256 " << sha256_hex(blob) << "\n"
      << "#include \"shell/gtk/pages/packed_bundle.hpp\"\n\n"
      << "extern \"C\" const unsigned char " << blob_symbol << "[];\n"
      << "__asm__(\".section .rodata\\n.balign 16\\n.globl " << blob_symbol << "\\n"
      << blob_symbol << ":\\n.incbin \\\"" << asm_path(options.blob_out)
      << "\\\"\\n.previous\\n\");\n\n"
      << "namespace chimelo::shell::gtk {\nnamespace {\n\n"
      << "constexpr PackedAsset kAssets[] = {\n"
      << table.str() << "    {\"\", 0u, 0u, 0u}};\n\n"
      << "constexpr std::string_view kDigests[] = {\n"
      << digests.str() << "    \"\"};\n\n"
      << "constexpr PackedText kTexts[] = {\n"
      << texts.str() << "    {\"\", \"\"}};\n\n";
  if (icon) {
    cpp << "constexpr unsigned char kIcon[] = {";
    for (size_t i = 0; i < icon->size(); ++i) {
      if (i % 16 == 0) cpp << "\n    ";
      cpp << static_cast<int>((*icon)[i]) << ",";
    }
    cpp << "};\n\n";
  }
  cpp << "}  // namespace\n\n"
      << "const PackedBundle& " << fn << "() {\n"
      << "  static const PackedBundle bundle{\n"
      << "      {kAssets, std::size(kAssets) - 1},\n"
      << "      {" << blob_symbol << ", " << blob.size() << "u},\n"
      << "      {kDigests, std::size(kDigests) - 1},\n"
      << "      {kTexts, std::size(kTexts) - 1},\n"
      << "      " << (icon ? "std::span<const unsigned char>(kIcon, sizeof kIcon)" : "{}") << "};\n"
      << "  return bundle;\n}\n\n}  // namespace chimelo::shell::gtk\n";

  write_if_changed(options.blob_out, blob);
  write_if_changed(options.cpp_out, cpp.str());
  std::cout << "pack_assets: " << entries.size() << " files, " << raw_total << " bytes -> "
            << blob.size() << " bytes\n";
  return 0;
}
