// Where the executable finds its content: the flag's folder; an installed tree's share/moneytales
// beside its bin/; else the build's own content folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ContentFolder.h"
#include "support/Harness.h"

namespace {

TEST(ContentFolder, FlagThenInstalledTreeThenTheBuildsOwn) {
  test::TempDir lRoot;
  lRoot.Write("usr/share/moneytales/scenes/main.json", "{}");
  lRoot.Write("build/src/app/moneytales", "");
  lRoot.Write("usr/share/other/scenes/main.json", "{}");
  lRoot.Write("opt/share/moneytales/settings.json", "{}");  // no scenes: not a content folder
  const std::filesystem::path lBuilt = lRoot / "source/content";
  struct Case {
    std::optional<std::string> mFlag;
    std::filesystem::path mExecutable;
    std::filesystem::path mExpected;
  };
  const Case lCases[] = {
      {std::string("/my/content"), lRoot / "usr/bin/moneytales", "/my/content"},
      {std::nullopt, lRoot / "usr/bin/moneytales", lRoot / "usr/bin/../share/moneytales"},
      {std::nullopt, lRoot / "build/src/app/moneytales", lBuilt},
      {std::nullopt, lRoot / "opt/bin/moneytales", lBuilt},
      {std::nullopt, "", lBuilt},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mExecutable.string());
    EXPECT_EQ(app::ContentFolder(lCase.mFlag, lCase.mExecutable, lBuilt).lexically_normal(), lCase.mExpected.lexically_normal());
  }
}

TEST(ContentFolder, TheRunningExecutableIsKnown) {
  const std::filesystem::path lSelf = app::ExecutablePath();
  ASSERT_FALSE(lSelf.empty());
  EXPECT_EQ(lSelf.filename(), "app_tests");
}

}  // namespace
