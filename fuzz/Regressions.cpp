// Plays every file of the folders named on the command line through one fuzz target, as a test
// built by any compiler: the seeds and every input that once broke it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize);

int main(int aCount, char** aArguments) {
  int lFiles = 0;
  for (int lIndex = 1; lIndex < aCount; ++lIndex) {
    std::error_code lError;
    for (const auto& lEntry : std::filesystem::directory_iterator(aArguments[lIndex], lError)) {
      if (!lEntry.is_regular_file()) continue;
      std::ifstream lIn(lEntry.path(), std::ios::binary);
      const std::string lBytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(lBytes.data()), lBytes.size());
      ++lFiles;
    }
  }
  std::printf("%d inputs played\n", lFiles);
  return lFiles > 0 ? 0 : 1;
}
