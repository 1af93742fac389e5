// The storyboard reader: a lesson's file read field by field, its mistakes named by file and JSON path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Storyboard.h"
#include "support/Harness.h"

namespace {

using app::Storyboard;
using app::StoryboardPicture;

// One scene with a girl and a note that moves; a test changes one thing of it.
std::string Board(const std::string& aPictures =
                      R"({"mEmoji": "👧", "mX": 0.25, "mY": 0.55, "mSize": 0.35, "mLabel": "Ruvi"},
                         {"mNote": 20, "mX": 0.6, "mY": 0.5, "mToX": 0.7, "mToSize": 0.4, "mAppear": 0.5})",
                  const std::string& aScene = R"("mId": "two-sides", "mCaption": "A banknote has two sides",
                         "mNarration": "Ruvi finds a banknote.", "mBackground": "#FFF4D6")") {
  // The two arguments are pasted in as raw JSON text. aScene holds fields without braces and must
  // not be empty or end in a comma, because the literal after it opens with one. aPictures holds
  // whole objects with commas between them, so a test that passes one object gets a scene with one
  // picture.
  return R"({"mEpisode": "E02", "mTitle": "What is on a banknote?", "mScenes": [{)" + aScene +
         R"(, "mPictures": [)" + aPictures + "]}]}";
}

// Loads a text that must fail and hands back what was reported. The file is written in a temporary
// folder, but Load gets another name for it, so a caller can check that the errors carry the given
// name and not the path on disk. The check is an EXPECT because the fatal ASSERT macros do not
// compile in a function that returns a value.
std::vector<platform::SceneError> Errors(const std::string& aText) {
  test::TempDir lDir;
  Storyboard lBoard;
  std::vector<platform::SceneError> lErrors;
  EXPECT_FALSE(Storyboard::Load(lDir.Write("E02.json", aText), "content/storyboards/E02.json", lBoard, lErrors));
  return lErrors;
}

TEST(Storyboard, ReadsScenesAndPicturesWithTheirDefaults) {
  test::TempDir lDir;
  Storyboard lBoard;
  std::vector<platform::SceneError> lErrors;
  // The checks that the later lines depend on are ASSERTs: a failed load, a missing scene or a
  // short picture list would otherwise lead to a null pointer or an index past the end.
  ASSERT_TRUE(Storyboard::Load(lDir.Write("E02.json", Board()), "E02.json", lBoard, lErrors));
  ASSERT_EQ(lBoard.mScenes.size(), 1u);
  const app::StoryboardScene* lScene = lBoard.FindScene("two-sides");
  ASSERT_NE(lScene, nullptr);
  EXPECT_EQ(lBoard.FindScene("one-side"), nullptr);
  ASSERT_EQ(lScene->mPictures.size(), 2u);
  const StoryboardPicture& lGirl = lScene->mPictures[0];
  EXPECT_EQ(lGirl.GetKind(), StoryboardPicture::Kind::Emoji);
  EXPECT_FLOAT_EQ(lGirl.EndX(), 0.25f) << "a picture without mToX stays where it is";
  EXPECT_FLOAT_EQ(lGirl.EndSize(), 0.35f);
  const StoryboardPicture& lNote = lScene->mPictures[1];
  EXPECT_EQ(lNote.GetKind(), StoryboardPicture::Kind::Note);
  // The note in Board gives no mSize, so 0.25 is the default.
  EXPECT_FLOAT_EQ(lNote.mSize, 0.25f);
  EXPECT_FLOAT_EQ(lNote.EndX(), 0.7f);
  // The note has mToX and mToSize but no mToY. Each end value falls back on its own: x ends at the
  // given 0.7, while y ends at the starting 0.5.
  EXPECT_FLOAT_EQ(lNote.EndY(), 0.5f);
  EXPECT_FLOAT_EQ(lNote.EndSize(), 0.4f);
  EXPECT_FLOAT_EQ(lNote.mAppear, 0.5f);
  EXPECT_FLOAT_EQ(lNote.mDisappear, 1.0f);
}

TEST(Storyboard, NamesEveryMistakeByItsPath) {
  // A picture with only a kind and a place, which are all it must have. It stands first in most
  // rows, so the faulty picture is the second one and its path holds mPictures/1.
  const std::string kGirl = R"({"mEmoji": "👧", "mX": 0.25, "mY": 0.55})";
  const std::string kScene = R"("mId": "two-sides", "mCaption": "Two sides", "mNarration": "Look.")";
  // One broken storyboard and the error it must give. The path is compared whole, the message only
  // in part, so its wording may change around that part.
  struct Case {
    const char* mName;
    std::string mText;
    std::string mPath;
    std::string mMessage;  // a part of it
  };
  // Most rows keep Board's valid scene and break one thing, so the path shows which check fired. A
  // fault in one field ends in that field's name, also when the field is missing, as mX in "no
  // place". A fault between fields, such as two kinds or mAppear 0.6 with mDisappear 0.4, ends at
  // the picture. Text that is not JSON has no place in a tree, so its path is empty and the
  // message gives the line.
  const std::vector<Case> lCases = {
      {"not JSON", "{\"mEpisode\": ", "", "line 1"},
      {"an unknown field", Board(kGirl + R"(, {"mCoin": 5, "mX": 0.5, "mY": 0.5, "mSound": "x"})"), "/mScenes/0/mPictures/1/mSound", "unknown field"},
      {"a wrong type", Board(kGirl + R"(, {"mCoin": "five", "mX": 0.5, "mY": 0.5})"), "/mScenes/0/mPictures/1/mCoin", "five"},
      {"one picture", Board(kGirl), "/mScenes/0/mPictures", "1 pictures, 2 to 6"},
      {"a coin and a note", Board(kGirl + R"(, {"mCoin": 5, "mNote": 20, "mX": 0.5, "mY": 0.5})"), "/mScenes/0/mPictures/1", "exactly one"},
      {"no kind", Board(kGirl + R"(, {"mX": 0.5, "mY": 0.5})"), "/mScenes/0/mPictures/1", "found 0"},
      {"a made-up coin", Board(kGirl + R"(, {"mCoin": 3, "mX": 0.5, "mY": 0.5})"), "/mScenes/0/mPictures/1/mCoin", "1, 2, 5, 10"},
      {"a note of 10", Board(kGirl + R"(, {"mNote": 10, "mX": 0.5, "mY": 0.5})"), "/mScenes/0/mPictures/1/mNote", "20, 50, 100"},
      {"a word for an emoji", Board(kGirl + R"(, {"mEmoji": "girl", "mX": 0.5, "mY": 0.5})"), "/mScenes/0/mPictures/1/mEmoji", "not one emoji"},
      {"no place", Board(kGirl + R"(, {"mCoin": 5, "mY": 0.5})"), "/mScenes/0/mPictures/1/mX", "missing"},
      {"off the frame", Board(kGirl + R"(, {"mCoin": 5, "mX": 0.5, "mY": 0.5, "mToY": 1.5})"), "/mScenes/0/mPictures/1/mToY", "1.5 is not a fraction"},
      {"no size", Board(kGirl + R"(, {"mCoin": 5, "mX": 0.5, "mY": 0.5, "mSize": 0})"), "/mScenes/0/mPictures/1/mSize", "above 0"},
      {"gone before it comes", Board(kGirl + R"(, {"mCoin": 5, "mX": 0.5, "mY": 0.5, "mAppear": 0.6, "mDisappear": 0.4})"),
       "/mScenes/0/mPictures/1", "not before mDisappear"},
      {"a bad id", Board(kGirl + "," + kGirl, R"("mId": "Two Sides", "mCaption": "Two", "mNarration": "Look.")"), "/mScenes/0/mId", "lowercase"},
      {"a bad colour", Board(kGirl + "," + kGirl, kScene + R"(, "mBackground": "yellow")"), "/mScenes/0/mBackground", "yellow"},
      {"no narration", Board(kGirl + "," + kGirl, R"("mId": "a", "mCaption": "Two")"), "/mScenes/0/mNarration", "missing"},
      {"no episode", R"({"mTitle": "T", "mScenes": []})", "/mEpisode", "missing"},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const std::vector<platform::SceneError> lErrors = Errors(lCase.mText);
    // One matching error is enough; others may stand beside it. That matters for a row such as "no
    // episode", whose scene list is empty as well.
    bool lFound = false;
    std::string lAll;
    for (const platform::SceneError& lError : lErrors) {
      EXPECT_EQ(lError.mFile, "content/storyboards/E02.json");
      // Path and message must match in the same error. Two errors that each match one half do not
      // count.
      lFound = lFound || (lError.mPath == lCase.mPath && lError.mMessage.find(lCase.mMessage) != std::string::npos);
      lAll += lError.ToString() + "\n";
    }
    // All errors of the case are printed on a miss, so a changed path or wording can be read
    // straight from the test's output.
    EXPECT_TRUE(lFound) << lAll;
  }
}

TEST(Storyboard, ARepeatedSceneIdIsAnError) {
  const std::string kPictures = R"({"mCoin": 1, "mX": 0.2, "mY": 0.5}, {"mCoin": 2, "mX": 0.6, "mY": 0.5})";
  const std::string kScene = R"({"mId": "coins", "mCaption": "Coins", "mNarration": "Look.", "mPictures": [)" + kPictures + "]}";
  // The same scene text is used twice, so the id is the only thing wrong with the document.
  const auto lErrors = Errors(R"({"mEpisode": "E01", "mTitle": "T", "mScenes": [)" + kScene + "," + kScene + "]}");
  // Exactly one error is expected, unlike in the table above. The index below also needs it.
  ASSERT_EQ(lErrors.size(), 1u);
  // The second use of the id is the one reported, hence scene 1 and not scene 0.
  EXPECT_EQ(lErrors[0].mPath, "/mScenes/1/mId");
}

// Every storyboard of the app reads as the video maker reads it.
TEST(Storyboard, TheAppsStoryboardsRead) {
  const std::filesystem::path lFolder = std::filesystem::path(MT_CONTENT_DIR) / "storyboards";
  // A directory_iterator made without an error code throws when its folder is absent, so the check
  // has to come before the loop.
  if (!std::filesystem::is_directory(lFolder)) GTEST_SKIP() << "no storyboards yet";
  for (const auto& lEntry : std::filesystem::directory_iterator(lFolder)) {
    if (lEntry.path().extension() != ".json") continue;
    SCOPED_TRACE(lEntry.path().filename().string());
    Storyboard lBoard;
    std::vector<platform::SceneError> lErrors;
    EXPECT_TRUE(Storyboard::Load(lEntry.path(), lEntry.path().filename().string(), lBoard, lErrors))
        << (lErrors.empty() ? "" : lErrors.front().ToString());
    // A storyboard's mEpisode must equal its file name without the extension: E02.json has to say
    // "E02".
    EXPECT_EQ(lBoard.mEpisode, lEntry.path().stem().string());
  }
}

}  // namespace
