// Runs a fuzz target without libFuzzer: every file of the given folders (or the files
// given), and with --mutations N also N deterministic mutations of each (bit flips,
// truncations, overwritten size fields, repeated and dropped stretches), so any
// compiler's build exercises the decoders on bad input. A crash fails the run.
// --verbose names each input on stderr before running it; --save FOLDER writes every
// mutated input there (as NAME.mN) to rerun one alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <functional>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize);

namespace {

using TBytes = std::vector<uint8_t>;

// mt19937's raw output is the same on every platform (the distributions are not).
struct TRandom {
  std::mt19937 Engine;
  explicit TRandom(uint32_t ASeed) : Engine(ASeed) {}
  size_t Below(size_t ALimit) { return ALimit == 0 ? 0 : size_t(Engine()) % ALimit; }
};

TBytes Mutate(const TBytes &AInput, TRandom &ARandom) {
  TBytes out = AInput;
  if (out.empty())
    return out;
  switch (ARandom.Below(7)) {
  case 0: // flip a few bits
    for (size_t n = 1 + ARandom.Below(4); n > 0; --n)
      out[ARandom.Below(out.size())] ^= uint8_t(1u << ARandom.Below(8));
    break;
  case 1: // cut the end off
    out.resize(ARandom.Below(out.size()));
    break;
  case 2: { // an interesting byte
    static const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xD9, 0xDA, 0xC2};
    out[ARandom.Below(out.size())] = values[ARandom.Below(sizeof values)];
    break;
  }
  case 3: { // a size-like 16- or 32-bit field set to an extreme, either byte order
    static const uint32_t values[] = {0, 1, 0xFFFF, 0xFFDC, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 16385};
    const uint32_t value = values[ARandom.Below(sizeof values / sizeof values[0])];
    const size_t width = ARandom.Below(2) ? 2 : 4;
    if (out.size() < width)
      break;
    const size_t at = ARandom.Below(out.size() - width + 1);
    const bool big = ARandom.Below(2);
    for (size_t i = 0; i < width; ++i)
      out[at + i] = uint8_t(value >> (8 * (big ? width - 1 - i : i)));
    break;
  }
  case 4: { // repeat a stretch
    const size_t from = ARandom.Below(out.size()), length = 1 + ARandom.Below(std::min<size_t>(64, out.size() - from));
    const TBytes stretch(out.begin() + long(from), out.begin() + long(from + length));
    const size_t times = 1 + ARandom.Below(8);
    for (size_t i = 0; i < times; ++i)
      out.insert(out.begin() + long(from), stretch.begin(), stretch.end());
    break;
  }
  case 5: { // drop a stretch
    const size_t from = ARandom.Below(out.size()), length = 1 + ARandom.Below(std::min<size_t>(64, out.size() - from));
    out.erase(out.begin() + long(from), out.begin() + long(from + length));
    break;
  }
  default: // two of the above
    out = Mutate(Mutate(out, ARandom), ARandom);
    break;
  }
  return out;
}

bool ReadFile(const std::filesystem::path &APath, TBytes &AOut) {
  std::ifstream in(APath, std::ios::binary);
  if (!in)
    return false;
  AOut.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void Run(const TBytes &AInput) {
  // A copy in a buffer of its own size, so reading past the end shows under the sanitizers.
  std::vector<uint8_t> exact(AInput);
  LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
}

} // namespace

int main(int argc, char **argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  long mutations = 0;
  bool verbose = false;
  std::filesystem::path saveTo;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
      mutations = std::strtol(argv[++i], nullptr, 10);
      continue;
    }
    if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
      continue;
    }
    if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      saveTo = argv[++i];
      continue;
    }
    const std::filesystem::path path(argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      std::vector<std::filesystem::path> inFolder;
      for (const auto &entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file())
          inFolder.push_back(entry.path());
      std::sort(inFolder.begin(), inFolder.end());
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else {
      files.push_back(path);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--mutations N] [--verbose] [--save FOLDER] FOLDER_OR_FILE...\n", argv[0]);
    return 2;
  }

  long runs = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    TBytes input;
    if (!ReadFile(files[f], input)) {
      std::fprintf(stderr, "cannot read %s\n", files[f].string().c_str());
      return 2;
    }
    if (verbose)
      std::fprintf(stderr, "%s\n", files[f].string().c_str());
    Run(input);
    ++runs;
    // The seed depends on the file's name, not its place in the list, so a run can be
    // repeated on that one file.
    TRandom random(uint32_t(std::hash<std::string>()(files[f].filename().string())));
    for (long m = 0; m < mutations; ++m, ++runs) {
      const TBytes mutated = Mutate(input, random);
      const std::string name = files[f].filename().string() + ".m" + std::to_string(m);
      if (verbose)
        std::fprintf(stderr, "%s\n", name.c_str());
      if (!saveTo.empty()) {
        std::ofstream out(saveTo / name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(mutated.data()), std::streamsize(mutated.size()));
      }
      Run(mutated);
    }
  }
  std::printf("%ld inputs from %zu files ran without a crash\n", runs, files.size());
  return 0;
}
