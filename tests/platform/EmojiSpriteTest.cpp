// Emoji are the app's picture library: a sprite named "emoji:🏦" in a scene file.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/Harness.h"

namespace {

// Loads small scene files through the harness to pin down how an "emoji:" sprite name becomes a
// picture. The scene text is one Canvas with a Tile child whose Image takes the given name, so the
// tests differ only in that string. A good name must give a sprite that keeps both the bare emoji
// and the full name. A bad one must fail the load. The name is pasted into the JSON unescaped, so
// it must hold no quote or backslash.
std::string SceneWithSprite(const std::string& aSprite) {
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Tile", "components": [{"type": "RectTransform"}, {"type": "Image", "mSprite": ")" + aSprite + R"("}]}]}]})";
}

TEST(EmojiSprite, AnEmojiNameGivesASpriteOfThePictureFontsSize) {
  test::Harness lHarness;
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(SceneWithSprite("emoji:🏦"), &lErrors)) << lErrors;
  const auto& lSprite = lHarness.Find("/Canvas/Tile")->GetComponent<platform::Image>()->mSprite;
  ASSERT_TRUE(lSprite);
  EXPECT_EQ(lSprite->Emoji(), "🏦");
  EXPECT_EQ(lSprite->FileName(), "emoji:🏦");
  EXPECT_EQ(lSprite->Width(), platform::Sprite::kEmojiWidth);
  EXPECT_EQ(lSprite->Height(), platform::Sprite::kEmojiHeight);
}

struct BadEmoji {
  const char* mSprite;
  const char* mError;
};

class EmojiSpriteErrors : public ::testing::TestWithParam<BadEmoji> {};

TEST_P(EmojiSpriteErrors, AreErrorsOfTheSceneFile) {
  test::Harness lHarness;
  std::string lErrors;
  EXPECT_FALSE(lHarness.Load(SceneWithSprite(GetParam().mSprite), &lErrors));
  // The path counts from zero: object 0 is Canvas, its child 0 is Tile, and component 1 is the
  // Image after the RectTransform.
  EXPECT_NE(lErrors.find("test.json: /objects/0/children/0/components/1/mSprite: cannot use \"" + std::string(GetParam().mSprite)),
            std::string::npos)
      << lErrors;
  EXPECT_NE(lErrors.find(GetParam().mError), std::string::npos) << lErrors;
}

INSTANTIATE_TEST_SUITE_P(Table, EmojiSpriteErrors,
                         ::testing::Values(BadEmoji{"emoji:", "expected one emoji"}, BadEmoji{"emoji:ab", "is no emoji"},
                                           BadEmoji{"emoji:ééééééééééééééééééééé",
                                                    "expected one emoji"}));

}  // namespace
