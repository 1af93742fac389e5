// Every JSON file the app reads refuses values nested past the limit as an error of that file:
// writing such a value into an error message once took the whole stack.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/InputScript.h"
#include "platform/device/Settings.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {

// A document whose innermost array is aDepth arrays deep, at aKey of an object when one is given.
std::string Nested(std::size_t aDepth, const std::string& aKey = "") {
  std::string lArrays = std::string(aDepth, '[') + std::string(aDepth, ']');
  return aKey.empty() ? lArrays : "{\"" + aKey + "\": " + lArrays.substr(1, lArrays.size() - 2) + "}";
}

struct Reader {
  const char* mName;
  std::string mKey;  // the documents are nested under this key of an object (the object counts as a level)
  // Reads aText from the file aFile; the error text, "" when it was read.
  std::function<std::string(const std::filesystem::path& aFile)> mRead;
};

TEST(JsonNesting, EveryReaderRefusesNestingPastTheLimitNamingTheFileAndThePath) {
  test::Harness lHarness;
  const std::vector<Reader> kReaders = {
      {"scene", "objects",
       [&](const std::filesystem::path& aFile) {
         const platform::LoadedScene lScene = platform::SceneLoader(lHarness.Engine().ContentFolder()).LoadFile(aFile);
         return lScene.Ok() ? std::string() : lScene.ErrorText();
       }},
      {"settings", "website",
       [](const std::filesystem::path& aFile) {
         platform::Settings lSettings;
         std::string lErrors;
         lSettings.LoadFile(aFile, lErrors);
         return lErrors;
       }},
      {"input", "",
       [](const std::filesystem::path& aFile) {
         app::InputScript lScript;
         std::string lError;
         lScript.Load(aFile, lError);
         return lError;
       }},
  };
  test::TempDir lDir;
  const std::string kTooDeep = "nested deeper than 512 arrays and objects";
  platform::Log::SetEcho(false);
  for (const Reader& lReader : kReaders) {
    SCOPED_TRACE(lReader.mName);
    const std::filesystem::path lFile = lDir / (std::string(lReader.mName) + ".json");
    // At the limit: read (whatever else the reader makes of it).
    lDir.Write(lFile.filename().string(), Nested(platform::JsonReader::kMaxDepth, lReader.mKey));
    EXPECT_EQ(lReader.mRead(lFile).find(kTooDeep), std::string::npos);
    // One past it, and far past it.
    for (const std::size_t lDepth : {platform::JsonReader::kMaxDepth + 1, std::size_t{200000}}) {
      lDir.Write(lFile.filename().string(), Nested(lDepth, lReader.mKey));
      const std::string lError = lReader.mRead(lFile);
      EXPECT_NE(lError.find(lFile.string()), std::string::npos) << lError.substr(0, 300);
      EXPECT_NE(lError.find(kTooDeep), std::string::npos) << lError.substr(0, 300);
      // The path of the value that opens the level past the limit.
      std::string lPath = lReader.mKey;
      for (std::size_t lLevel = lReader.mKey.empty() ? 0 : 1; lLevel < platform::JsonReader::kMaxDepth; ++lLevel) lPath += "/0";
      EXPECT_NE(lError.find(lPath + ": " + kTooDeep), std::string::npos) << lError.substr(0, 300);
    }
  }
  platform::Log::SetEcho(true);
}

}  // namespace
