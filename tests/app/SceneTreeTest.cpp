// --check-scene FILE --tree: the loaded scene as a content author reads it to write an input file.
#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"
#include "support/Process.h"

namespace {

TEST(SceneTree, PrintsEveryObjectsPathAndItsComponentsAsTheFileWritesThem) {
  test::TempDir lDir;
  const auto lFile = lDir.Write("tree.json", R"({
    "templates": {"Tile": {"name": "Tile", "components": [{"type": "RectTransform", "mSizeDelta": [96, 96.5]},
                                                          {"type": "Image", "mColor": "#ff8800"}]}},
    "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"template": "Tile", "name": "Tile A"},
        {"name": "Go", "components": [
          {"type": "RectTransform"}, {"type": "Image", "enabled": false}, {"type": "Image"},
          {"type": "Button", "mOnClick": [{"target": "/Canvas/Go", "component": "Button", "operation": "Click"}]},
          {"type": "Toggle", "mGraphic": "/Canvas/Go:Image#1"}]}]}]})");
  const test::CommandResult lResult = test::RunApp("--check-scene " + lFile.string() + " --tree");
  ASSERT_EQ(lResult.mExit, 0) << lResult.mOutput;
  const std::string& lOut = lResult.mOutput;
  EXPECT_EQ(lOut.find("ok\n"), std::string::npos);
  EXPECT_EQ(lOut.rfind("/Canvas [{\"type\": \"Canvas\"", 0), 0u) << lOut;
  // A template instance is resolved; numbers, colours and enums read back as the file writes them.
  EXPECT_NE(lOut.find("\n/Canvas/Tile A [{\"type\": \"RectTransform\", \"mAnchorMin\": [0.5, 0.5]"), std::string::npos) << lOut;
  EXPECT_NE(lOut.find("\"mSizeDelta\": [96, 96.5]"), std::string::npos) << lOut;
  EXPECT_NE(lOut.find("\"mColor\": \"#ff8800ff\""), std::string::npos) << lOut;
  EXPECT_NE(lOut.find("\"mFillDirection\": \"LeftToRight\""), std::string::npos) << lOut;
  // A disabled component, a reference to the second component of a type, a scene event as a list.
  EXPECT_NE(lOut.find("{\"type\": \"Image\", \"enabled\": false,"), std::string::npos) << lOut;
  EXPECT_NE(lOut.find("\"mGraphic\": \"/Canvas/Go:Image#1\""), std::string::npos) << lOut;
  EXPECT_NE(lOut.find("\"mOnClick\": [{\"target\": \"/Canvas/Go:Button\", \"operation\": \"Click\"}]"), std::string::npos) << lOut;
  // One line an object, each a path, a space and a JSON list.
  int lLines = 0;
  for (char lChar : lOut) lLines += lChar == '\n';
  EXPECT_EQ(lLines, 3) << lOut;
}

TEST(SceneTree, ASceneWithErrorsPrintsTheErrorsInstead) {
  test::TempDir lDir;
  const auto lFile = lDir.Write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  const test::CommandResult lResult = test::RunApp("--check-scene " + lFile.string() + " --tree");
  EXPECT_EQ(lResult.mExit, 1);
  EXPECT_NE(lResult.mOutput.find("unknown component type \"Nope\""), std::string::npos) << lResult.mOutput;
  EXPECT_EQ(lResult.mOutput.find("/A ["), std::string::npos) << lResult.mOutput;
}

}  // namespace
