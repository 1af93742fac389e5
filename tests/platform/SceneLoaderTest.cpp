// Scene files: what loads, and the message for each kind of bad file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Describe.h"
#include "support/Harness.h"

namespace {

// Checks how scene JSON becomes objects and components, and which error each bad input gives.
// Panel, with the records Answer and Round and this enum, offers a field of each kind the tests
// need; the Describe functions give the loader their names. Good scenes go through Harness::Load
// and are then looked up by path, while bad ones go through Parse, which returns a LoadedScene
// with its errors. A table drives most of the error cases, and later tests cover nesting and size
// limits, template files, names that leave the content folder, and paths that are no regular file.
enum class Mood { Calm, Busy, Gone };
// The position of a name is the value of its enumerator, so the order must match Mood. A scene may
// write the name or the number: "mMood": 2 gives Gone, and 3 is refused because there are three
// names.
constexpr std::array<std::string_view, 3> EnumNamesOf(Mood) { return {"Calm", "Busy", "Gone"}; }

// A plain record, not a component: it has no "type" in the JSON, and its fields are read in place
// as an item of mAnswers. Error messages call it by its class name, as in "unknown field "mTxt" of
// Answer".
struct Answer {
  std::string mText;
  int mScore = 0;
  static void Describe(platform::TypeBuilder<Answer>& aType) {
    MT_FIELD(aType, mText);
    MT_FIELD(aType, mScore);
  }
};

// The outer record, which holds Answers by value while Panel holds Rounds by shared pointer, so
// both ways of keeping list items are read. The default title shows that an empty {} in the JSON
// still makes a Round.
struct Round {
  std::string mTitle = "untitled";
  std::vector<Answer> mAnswers;
  static void Describe(platform::TypeBuilder<Round>& aType) {
    MT_FIELD(aType, mTitle);
    MT_FIELD(aType, mAnswers);
  }
};

// The test component. Its defaults differ from what the good scene sets on Root, so a field that
// was skipped shows up as a failed comparison.
class Panel : public platform::Component {
public:
  bool mFlag = false;
  int mCount = 7;
  float mSpeed = 1.5f;
  std::string mLabel = "default";
  Mood mMood = Mood::Calm;
  std::vector<int> mNumbers;
  std::vector<std::shared_ptr<Round>> mRounds;
  platform::Ref<platform::SceneObject> mTarget;
  platform::Ref<Panel> mPeer;
  // Same type as mTarget, but the JSON gives {"template": "Card"} instead of a path, so it ends up
  // holding an object that is not part of the scene.
  platform::Ref<platform::SceneObject> mTemplate;
  platform::SceneEvent mOnPress;
  // Log of the operations called, in order. It is left out of Describe, so it is no field a scene
  // can set.
  std::vector<std::string> mCalls;

  void Press() { mCalls.push_back("Press"); }
  void Say(std::string aText) { mCalls.push_back("Say " + aText); }
  void Add(int aValue) { mCalls.push_back("Add " + std::to_string(aValue)); }
  // Writes "null" for a missing object, so a reference that did not resolve would show in mCalls
  // instead of crashing the test.
  void Point(platform::SceneObject* aObject) { mCalls.push_back("Point " + (aObject ? aObject->GetName() : "null")); }

  // Fields and operations must be listed here to be known by name: the scenes use these names as
  // JSON keys and as "operation" values. The four operations differ in their argument: none, a
  // string, an integer and an object given by its path.
  static void Describe(platform::TypeBuilder<Panel>& aType) {
    MT_FIELD(aType, mFlag);
    MT_FIELD(aType, mCount);
    MT_FIELD(aType, mSpeed);
    MT_FIELD(aType, mLabel);
    MT_FIELD(aType, mMood);
    MT_FIELD(aType, mNumbers);
    MT_FIELD(aType, mRounds);
    MT_FIELD(aType, mTarget);
    MT_FIELD(aType, mPeer);
    MT_FIELD(aType, mTemplate);
    MT_FIELD(aType, mOnPress);
    aType.Operation("Press", &Panel::Press);
    aType.Operation("Say", &Panel::Say);
    aType.Operation("Add", &Panel::Add);
    aType.Operation("Point", &Panel::Point);
  }
};
// Scenes ask for this class as "type": "Panel", and the expected error messages print the same
// name.
MT_COMPONENT(Panel)

constexpr const char* kGoodScene = R"({
  "templates": {
    "Card": {"name": "Card", "components": [{"type": "Panel", "mLabel": "card"}],
             "children": [{"name": "Face", "components": [{"type": "Panel", "mCount": 1}]}]}
  },
  "objects": [
    {"name": "Root", "tag": "Player", "components": [
      {"type": "Panel", "mFlag": true, "mCount": -3, "mSpeed": 2, "mLabel": "root", "mMood": "Busy",
       "mNumbers": [1, 2, 3], "mTarget": "Child", "mPeer": "/Other:Panel",
       "mRounds": [{"mTitle": "first", "mAnswers": [{"mText": "yes", "mScore": 2}, {"mText": "no"}]}, {}],
       "mTemplate": {"template": "Card"},
       "mOnPress": [
         {"target": ".", "operation": "Press"},
         {"target": "/Other", "component": "Panel", "operation": "Say", "argument": "hello"},
         {"target": ".", "operation": "Add", "argument": 4},
         {"target": ".", "operation": "Point", "argument": "/Other"}
       ]}],
     "children": [{"name": "Child", "active": false}]},
    {"name": "Other", "components": [{"type": "Panel", "mMood": 2}]},
    {"template": "Card", "name": "Card 1", "active": false,
     "overrides": {"": {"Panel": {"mLabel": "first card"}}, "Face": {"name": "Front", "Panel": {"mCount": 9}}}}
  ]
})";

TEST(SceneLoader, ReadsEveryKindOfValue) {
  test::Harness lHarness;
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(kGoodScene, &lErrors)) << lErrors;
  platform::SceneObject* lRoot = lHarness.Find("/Root");
  ASSERT_NE(lRoot, nullptr);
  EXPECT_EQ(lRoot->GetTag(), "Player");
  auto* lPanel = lRoot->GetComponent<Panel>();
  EXPECT_TRUE(lPanel->mFlag);
  EXPECT_EQ(lPanel->mCount, -3);
  // The JSON holds the integer 2, which a float field accepts; the reverse, 1.5 for an integer
  // field, is an error in the table below.
  EXPECT_FLOAT_EQ(lPanel->mSpeed, 2.0f);
  EXPECT_EQ(lPanel->mLabel, "root");
  EXPECT_EQ(lPanel->mMood, Mood::Busy);
  EXPECT_EQ(lPanel->mNumbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(lPanel->mRounds.size(), 2u);
  EXPECT_EQ(lPanel->mRounds[0]->mTitle, "first");
  ASSERT_EQ(lPanel->mRounds[0]->mAnswers.size(), 2u);
  EXPECT_EQ(lPanel->mRounds[0]->mAnswers[0].mScore, 2);
  EXPECT_EQ(lPanel->mRounds[0]->mAnswers[1].mText, "no");
  EXPECT_EQ(lPanel->mRounds[1]->mTitle, "untitled") << "missing fields keep their defaults";
  // A path without a leading slash starts at the object that owns the component, here Root. Child
  // is inactive, and a reference still finds it.
  EXPECT_EQ(lPanel->mTarget.Get(), lHarness.Find("/Root/Child"));
  // "/Other:Panel" names an object from the top and the component on it. Other comes later in the
  // file than Root, so the reference can be resolved only after the objects have been made.
  EXPECT_EQ(lPanel->mPeer.Get(), lHarness.Find("/Other")->GetComponent<Panel>());
  EXPECT_EQ(lHarness.Find("/Other")->GetComponent<Panel>()->mMood, Mood::Gone);
  EXPECT_EQ(lHarness.Find("/Other")->GetComponent<Panel>()->mLabel, "default");

  // A template held by a field is detached: it clones into the scene.
  ASSERT_TRUE(lPanel->mTemplate);
  EXPECT_FALSE(lPanel->mTemplate->IsAttached());
  // The clone gets Root as its parent, and the label "card" shows that it carries the template's
  // values and not Panel's defaults.
  platform::SceneObject* lClone = lHarness.Engine().Instantiate(*lPanel->mTemplate, lRoot);
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(lClone->GetComponent<Panel>()->mLabel, "card");

  // A template instance with overrides.
  platform::SceneObject* lCard = lHarness.Find("/Card 1");
  ASSERT_NE(lCard, nullptr);
  EXPECT_FALSE(lCard->IsActiveSelf());
  // Override keys are paths inside the template: the empty path is its top object and "Face" the
  // child. Below a path, "Panel" picks the component whose fields are replaced.
  EXPECT_EQ(lCard->GetComponent<Panel>()->mLabel, "first card");
  // The override finds the child by its template name, Face, and renames it, so afterwards it
  // answers to Front. Its mCount goes from the template's 1 to 9.
  ASSERT_NE(lCard->Find("Front"), nullptr);
  EXPECT_EQ(lCard->Find("Front")->GetComponent<Panel>()->mCount, 9);

  // Scene events call operations by name with their arguments.
  lPanel->mOnPress.Invoke();
  // Root's own three listeners ran in file order. The second of the four targets Other, so "Say
  // hello" is in that panel's log and not in this one.
  EXPECT_EQ(lPanel->mCalls, (std::vector<std::string>{"Press", "Add 4", "Point Other"}));
  EXPECT_EQ(lHarness.Find("/Other")->GetComponent<Panel>()->mCalls, (std::vector<std::string>{"Say hello"}));
}

TEST(SceneLoader, AnOverriddenFieldReplacesTheTemplatesValueWithItsReferences) {
  // The template's reference and listeners are left to resolve when the override replaces them:
  // they must not come back, nor be written into the replaced list.
  test::Harness lHarness;
  std::string lErrors;
  // The template sets two listeners, a target and a round; the instance replaces these with one
  // listener, null and an empty list. mPeer is not mentioned in the overrides and serves as the
  // control.
  ASSERT_TRUE(lHarness.Load(R"({"templates": {"Card": {"name": "Card", "components": [
        {"type": "Panel", "mTarget": "Face", "mPeer": ".", "mOnPress": [{"target": ".", "operation": "Press"},
                                                                        {"target": "Face", "operation": "Press"}],
         "mRounds": [{"mTitle": "kept?"}]}],
        "children": [{"name": "Face"}]}},
      "objects": [{"template": "Card", "overrides": {"": {"Panel": {
        "mTarget": null, "mOnPress": [{"target": ".", "operation": "Add", "argument": 1}], "mRounds": []}}}}]})",
                            &lErrors))
      << lErrors;
  // The instance gives no name of its own, so it is found under the template's name, Card.
  auto* lPanel = lHarness.Find("/Card")->GetComponent<Panel>();
  EXPECT_FALSE(lPanel->mTarget);
  EXPECT_EQ(lPanel->mPeer.Get(), lPanel) << "a field not overridden keeps its reference";
  EXPECT_TRUE(lPanel->mRounds.empty());
  // One listener, not three: an overriding list replaces the template's list and is not appended
  // to it.
  ASSERT_EQ(lPanel->mOnPress.mListeners.size(), 1u);
  lPanel->mOnPress.Invoke();
  // The call itself shows that the remaining listener is bound to Add with 1, and that neither
  // Press of the template survived.
  EXPECT_EQ(lPanel->mCalls, std::vector<std::string>{"Add 1"});
}

struct BadCase {
  const char* mName;
  const char* mJson;
  const char* mMessage;  // "/json/path: message" (the file name comes first)
};

// GoogleTest finds this by the argument's type and uses it to print the parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const BadCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class BadScene : public ::testing::TestWithParam<BadCase> {};

// Runs once for each row of the table. A scene with an error must hand out no roots, so a caller
// never gets half a scene. The message is searched for within the whole error text, so a row may
// give just the start of a long message.
TEST_P(BadScene, IsRefusedWithItsMessage) {
  test::Harness lHarness;
  const platform::LoadedScene lScene = lHarness.Parse(GetParam().mJson, "bad.json");
  ASSERT_FALSE(lScene.Ok());
  EXPECT_TRUE(lScene.mRoots.empty());
  const std::string lText = lScene.ErrorText();
  EXPECT_NE(lText.find(std::string("bad.json: ") + GetParam().mMessage), std::string::npos) << lText;
}

// Paths are JSON pointers with indexes from 0, so "/" inside a key is written "~1" and the key
// "a/b" becomes "a~1b"; "(document)" stands where there is no path. 2147483648 is one more than a
// 32-bit integer holds. The row with euro signs ends in a newline so that nothing can follow the
// three dots, and its shortened value must end on a whole character.
const BadCase kBadCases[] = {
    {"MalformedJson", R"({"objects": [ {"name": "A",] })", "(document): malformed JSON: parse error at line 1, column 28"},
    {"NotAScene", R"([1, 2])", "(document): expected a scene"},
    {"NoObjects", R"({"templates": {}})", "(document): expected \"objects\""},
    {"UnknownSceneKey", R"({"objects": [], "object": []})", "/object: unknown key \"object\" of a scene"},
    {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type: unknown component type \"Nope\""},
    {"MissingType", R"({"objects": [{"components": [{"mCount": 1}]}]})",
     "/objects/0/components/0: expected \"type\""},
    {"UnknownField", R"({"objects": [{"components": [{"type": "Panel", "mCuont": 1}]}]})",
     "/objects/0/components/0/mCuont: unknown field \"mCuont\" of Panel"},
    {"WrongTypeNumber", R"({"objects": [{"components": [{"type": "Panel", "mSpeed": "fast"}]}]})",
     "/objects/0/components/0/mSpeed: expected a number, found \"fast\""},
    {"WrongTypeInteger", R"({"objects": [{"components": [{"type": "Panel", "mCount": 1.5}]}]})",
     "/objects/0/components/0/mCount: expected a 32-bit integer, found 1.5"},
    {"IntegerOutOfRange", R"({"objects": [{"components": [{"type": "Panel", "mCount": 2147483648}]}]})",
     "/objects/0/components/0/mCount: expected a 32-bit integer, found 2147483648 (out of range)"},
    {"LongUtf8ValueCutBetweenCharacters", R"({"objects": [{"components": [{"type": "Panel", "mCount": "a€€€€€€€€€€€€€€"}]}]})",
     "/objects/0/components/0/mCount: expected a 32-bit integer, found \"a€€€€€€€€€€€...\n"},
    {"WrongTypeBool", R"({"objects": [{"components": [{"type": "Panel", "mFlag": 1}]}]})",
     "/objects/0/components/0/mFlag: expected true or false, found 1"},
    {"UnknownEnumName", R"({"objects": [{"components": [{"type": "Panel", "mMood": "Sleepy"}]}]})",
     "/objects/0/components/0/mMood: expected one of Calm, Busy, Gone (or its number), found \"Sleepy\""},
    {"EnumNumberOutOfRange", R"({"objects": [{"components": [{"type": "Panel", "mMood": 3}]}]})",
     "/objects/0/components/0/mMood: expected one of Calm, Busy, Gone (or its number), found 3"},
    {"WrongListItem", R"({"objects": [{"components": [{"type": "Panel", "mNumbers": [1, "2"]}]}]})",
     "/objects/0/components/0/mNumbers/1: expected a 32-bit integer, found \"2\""},
    {"UnknownRecordField", R"({"objects": [{"components": [{"type": "Panel", "mRounds": [{"mAnswers": [{"mTxt": "a"}]}]}]}]})",
     "/objects/0/components/0/mRounds/0/mAnswers/0/mTxt: unknown field \"mTxt\" of Answer"},
    {"DanglingPath", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "mTarget": "Missing/Child"}]}]})",
     "/objects/0/components/0/mTarget: no object at the path \"Missing/Child\" from /A"},
    {"DanglingAbsolutePath", R"({"objects": [{"components": [{"type": "Panel", "mTarget": "/Nowhere"}]}]})",
     "/objects/0/components/0/mTarget: no object at the path \"/Nowhere\""},
    {"ReferenceWithoutTheComponent", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "mPeer": "/B"}]}, {"name": "B"}]})",
     "/objects/0/components/0/mPeer: the object /B has no Panel"},
    {"UnknownOperation", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "mOnPress": [{"target": ".", "operation": "Jump"}]}]}]})",
     "/objects/0/components/0/mOnPress/0/target: no operation \"Jump\" on any component of /A"},
    {"OperationArgumentWrongType", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "mOnPress": [{"target": ".", "operation": "Add", "argument": "x"}]}]}]})",
     "/objects/0/components/0/mOnPress/0/argument: expected a 32-bit integer, found \"x\""},
    {"TemplateIncludesItself", R"({"templates": {"Loop": {"name": "L", "children": [{"template": "Loop"}]}}, "objects": [{"template": "Loop"}]})",
     "/templates/Loop/children/0/template: the template \"Loop\" includes itself"},
    {"TemplatesIncludingEachOther", R"({"templates": {"A": {"children": [{"template": "B"}]}, "B": {"children": [{"template": "A"}]}}, "objects": [{"template": "A"}]})",
     "/templates/B/children/0/template: the template \"A\" includes itself"},
    {"UnknownTemplate", R"({"objects": [{"template": "Ghost"}]})", "/objects/0/template: unknown template \"Ghost\""},
    {"OverrideOfMissingObject", R"({"templates": {"T": {"name": "T"}}, "objects": [{"template": "T", "overrides": {"Arm": {"active": false}}}]})",
     "/objects/0/overrides/Arm: no object \"Arm\" in the template \"T\""},
    {"TagNotAString", R"({"objects": [{"name": "A", "tag": 3}]})", "/objects/0/tag: expected a tag (a string), found 3"},
    // The JSON library throws for these and keeps the last of two keys; here each is an error of the file.
    {"NumberTooLargeForADouble", R"({"objects": [{"components": [{"type": "Panel", "mSpeed": 1e400}]}]})",
     "/objects/0/components/0/mSpeed: expected a number that a double can hold, found 1e400"},
    {"NegativeNumberTooLargeInAList", R"({"objects": [{"components": [{"type": "Panel", "mNumbers": [1, -1e400]}]}]})",
     "/objects/0/components/0/mNumbers/1: expected a number that a double can hold, found -1e400"},
    {"NumberTooLargeInAKeyThatIsNoField", R"({"objects": [{"name": "A"}], "zz": {"a/b": 1e999}})",
     "/zz/a~1b: expected a number that a double can hold, found 1e999"},
    {"NumberTooLargeAsTheDocument", "1e400", "(document): expected a number that a double can hold, found 1e400"},
    {"DuplicateKeyOfAnObject", R"({"objects": [{"name": "A", "name": "B"}]})",
     "/objects/0/name: the key \"name\" is given twice in one object"},
    {"DuplicateFieldOfAComponent", R"({"objects": [{"components": [{"type": "Panel", "mCount": 1, "mCount": 2}]}]})",
     "/objects/0/components/0/mCount: the key \"mCount\" is given twice in one object"},
    {"DuplicateKeyOfTheScene", R"({"objects": [{"name": "A"}], "objects": []})",
     "/objects: the key \"objects\" is given twice in one object"},
    {"DuplicateOverridePath", R"({"templates": {"T": {"name": "T"}}, "objects": [{"template": "T",
       "overrides": {"a/b": {}, "a/b": {}}}]})",
     "/objects/0/overrides/a~1b: the key \"a/b\" is given twice in one object"},
    {"InvalidUtf8", "{\"objects\": [{\"name\": \"\xC3\x28\"}]}", "(document): malformed JSON: parse error at line 1, column 25: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Table, BadScene, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& aInfo) { return std::string(aInfo.param.mName); });

TEST(SceneLoader, ReportsEveryErrorOfAFileNotOnlyTheFirst) {
  test::Harness lHarness;
  const platform::LoadedScene lScene = lHarness.Parse(R"({"objects": [
      {"components": [{"type": "Nope"}, {"type": "Panel", "mCount": "x", "mSpeed": true}]},
      {"components": [{"type": "Panel", "mTarget": "/Missing"}]}]})");
  // The four are the unknown type, the two wrong values on the next Panel, and the path to
  // /Missing. The last one needs the references to be checked even though reading the first object
  // has already failed.
  EXPECT_EQ(lScene.mErrors.size(), 4u) << lScene.ErrorText();
}

// Builds aDepth objects, each the child of the one before; the innermost has an empty children
// list. For 1 the text is {"objects": [{"name": "N", "children": []}]}. Each level adds one object
// and one array, on top of the two that the scene itself needs.
std::string NestedObjects(int aDepth) {
  std::string lText = R"({"objects": [)";
  for (int lLevel = 0; lLevel < aDepth; ++lLevel) lText += R"({"name": "N", "children": [)";
  for (int lLevel = 0; lLevel < aDepth; ++lLevel) lText += "]}";
  return lText + "]}";
}

TEST(SceneLoader, ObjectsNestedBeyondAnyRealSceneAreAnErrorNotACrash) {
  test::Harness lHarness;
  std::string lErrors;
  // 128 levels are still allowed. They nest 2 + 2 * 128 = 258 arrays and objects, well under the
  // 512 that the text may have.
  EXPECT_TRUE(lHarness.Load(NestedObjects(128), &lErrors)) << lErrors;
  // Far deeper, the text is refused before any object is made.
  for (const auto& [lDepth, lMessage] : {std::pair{129, "objects nested more than 128 levels deep"},
                                         std::pair{10000, "nested deeper than 512 arrays and objects"}}) {
    // The two depths meet different limits: 129 objects are 260 arrays and objects, so the text
    // passes and the object limit answers, while 10000 make 20002 and fail on the text. One error
    // is expected, not one for each level beyond the limit.
    const platform::LoadedScene lScene = lHarness.Parse(NestedObjects(lDepth));
    ASSERT_EQ(lScene.mErrors.size(), 1u) << lDepth;
    EXPECT_EQ(lScene.mErrors[0].mMessage, lMessage) << lDepth;
  }
}

TEST(SceneLoader, DuplicateKeysAreAllReported) {
  test::Harness lHarness;
  const platform::LoadedScene lScene = lHarness.Parse(R"({"objects": [{"name": "A", "name": "B", "tag": "x"},
      {"children": [], "children": [], "children": []}]})");
  // A key's first use is fine and each further use is an error, so name counts once and the three
  // children count twice. The errors come in the order of the file.
  ASSERT_EQ(lScene.mErrors.size(), 3u) << lScene.ErrorText();
  EXPECT_EQ(lScene.mErrors[0].mPath, "/objects/0/name");
  EXPECT_EQ(lScene.mErrors[1].mPath, "/objects/1/children");
  EXPECT_EQ(lScene.mErrors[2].mPath, "/objects/1/children");
}

// Templates T0 … T(aLevels-1), each holding two instances of the next; the last is a leaf.
std::string FanOut(int aLevels) {
  // FanOut(1) gives T0 with two instances of the leaf T1, three objects in all. With n levels the
  // scene expands to 2^(n+1) - 1 objects, while the text grows by just one template a level.
  std::string lTemplates;
  for (int lLevel = 0; lLevel < aLevels; ++lLevel) {
    const std::string lNext = "\"T" + std::to_string(lLevel + 1) + "\"";
    lTemplates += "\"T" + std::to_string(lLevel) + "\": {\"name\": \"N\", \"children\": [{\"template\": " + lNext +
                  "}, {\"template\": " + lNext + "}]}, ";
  }
  // The leaf comes after the loop because each template written there ends in a comma, and JSON
  // allows none after the last.
  lTemplates += "\"T" + std::to_string(aLevels) + "\": {\"name\": \"Leaf\"}";
  return "{\"templates\": {" + lTemplates + "}, \"objects\": [{\"template\": \"T0\"}]}";
}

TEST(SceneLoader, TemplatesThatFanOutStopAtTheObjectLimitNamingTheChain) {
  test::Harness lHarness;
  // 2^16 - 1 objects load; 2^25 - 1 (a file of 2 KB) stop at the limit, with one error.
  const platform::LoadedScene lFits = lHarness.Parse(FanOut(15));
  EXPECT_TRUE(lFits.Ok()) << lFits.ErrorText();
  const platform::LoadedScene lScene = lHarness.Parse(FanOut(24));
  // A single error means that the expansion stops as a whole, instead of each remaining branch
  // reporting the limit again.
  ASSERT_EQ(lScene.mErrors.size(), 1u) << lScene.ErrorText();
  EXPECT_TRUE(lScene.mRoots.empty());
  const std::string lMessage = lScene.mErrors[0].mMessage;
  // rfind with position 0 can match only at the start, so this tests a prefix. The rest of the
  // chain is left open.
  EXPECT_EQ(lMessage.rfind("the scene expands to more than 100000 objects, through the templates \"T0\" > \"T1\" > \"T2\"", 0), 0u)
      << lMessage;
  // The error points into the template being expanded, not at the object in the scene that started
  // it; which template it is may vary.
  EXPECT_TRUE(lScene.mErrors[0].mPath.starts_with("/templates/T")) << lScene.mErrors[0].mPath;
}

TEST(SceneLoader, TemplateFileErrorsNameThatFile) {
  // Three stages at which a template file can fail: a value of the wrong type, a number too large
  // for a double, and a repeated key. Each expected path starts at the top of the template file,
  // so it has no /objects/0 in front.
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {R"({"name": "Part", "components": [{"type": "Panel", "mCount": "many"}]})",
       "/components/0/mCount: expected a 32-bit integer"},
      {R"({"name": "Part", "components": [{"type": "Panel", "mSpeed": 1e400}]})",
       "/components/0/mSpeed: expected a number that a double can hold, found 1e400"},
      {R"({"name": "Part", "name": "Again"})", "/name: the key \"name\" is given twice in one object"},
  };
  for (const auto& [lTemplate, lMessage] : lCases) {
    test::TempDir lContent;
    lContent.Write("templates/part.json", lTemplate);
    test::Harness lHarness;
    lHarness.SetContentFolder(lContent.Path());
    // The template is given by its file name relative to the content folder, not by a key of the
    // scene's "templates", so it is read from the folder set above.
    const platform::LoadedScene lScene = lHarness.Parse(R"({"objects": [{"template": "templates/part.json"}]})");
    ASSERT_FALSE(lScene.Ok());
    // The full path of the template file must stand directly before the message, which rules out
    // an error laid at the door of the scene that uses it.
    EXPECT_NE(lScene.ErrorText().find((lContent.Path() / "templates/part.json").string() + ": " + lMessage), std::string::npos)
        << lScene.ErrorText();
  }
}

}  // namespace

namespace {

// The registry is reached through a static Get() and not through the harness, so the name used
// here must not be one that other tests need. The harness is made before the two registrations
// because its log is asked for their error. The lookup by name must then still give the first
// class.
TEST(TypeRegistry, ASecondClassUnderATakenNameIsAnErrorAndScenesGetTheFirst) {
  struct First : platform::Component {};
  struct Second : platform::Component {};
  test::Harness lHarness;
  platform::RegisterComponent<First>("RegistryTwin");
  platform::RegisterComponent<Second>("RegistryTwin");
  EXPECT_TRUE(lHarness.LogHasError("TypeRegistry.Add(): two component classes are named \"RegistryTwin\""));
  EXPECT_EQ(platform::TypeRegistry::Get().Find("RegistryTwin"), platform::TypeRegistry::Get().Find<First>());
}

}  // namespace

namespace {

// ---- names of files that a scene reads ----------------------------------------------------------

struct OutsideCase {
  const char* mName;
  // The folder is a new temporary one for each run, so an absolute path can't be written in the
  // table and the test puts it in place of the sign.
  std::string mScene;     // "$" stands for the folder that holds the content folder
  const char* mMessage;   // the message's start, after the JSON path
};

void PrintTo(const OutsideCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class NameLeavingTheContentFolder : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(NameLeavingTheContentFolder, IsAnErrorNamingTheFileAndPathAndNothingOutsideIsRead) {
  test::TempDir lRoot;
  const std::filesystem::path lContent = lRoot / "content";
  // Outside: a template that would load and a picture that would be used; inside, links out.
  lRoot.Write("outside/secret.json", R"({"name": "Secret"})");
  lRoot.Write("content/templates/part.json", R"({"name": "Part"})");
  // These two links have names inside the content folder but lead out of it, so checking the text
  // of a name for ".." is not enough: the links must be followed before the place is judged.
  std::filesystem::create_directory_symlink(lRoot / "outside", lContent / "linked");
  std::filesystem::create_symlink(lRoot / "outside" / "secret.json", lContent / "templates" / "secret.json");
  test::Harness lHarness;
  lHarness.SetContentFolder(lContent);
  std::string lScene = GetParam().mScene;
  // Each search starts at the beginning again, so the loop ends only if the folder's own path
  // holds no such sign.
  for (std::size_t lAt = lScene.find('$'); lAt != std::string::npos; lAt = lScene.find('$')) lScene.replace(lAt, 1, lRoot.Path().string());
  const platform::LoadedScene lLoaded = lHarness.Parse(lScene, "scene.json");
  ASSERT_EQ(lLoaded.mErrors.size(), 1u) << lLoaded.ErrorText();
  // The error belongs to the scene that gives the name, with the path of its "template" key, and
  // not to the file outside.
  EXPECT_EQ(lLoaded.mErrors[0].mFile, "scene.json");
  EXPECT_EQ(lLoaded.mErrors[0].mPath, "/objects/0/template") << lLoaded.ErrorText();
  EXPECT_EQ(lLoaded.mErrors[0].mMessage.rfind(GetParam().mMessage, 0), 0u) << lLoaded.ErrorText();
}

// The expected texts stop after "leads to " because what follows depends on the temporary folder.
// For the absolute name even the start depends on it, so just the quote and the slash are
// compared.
INSTANTIATE_TEST_SUITE_P(
    Names, NameLeavingTheContentFolder,
    ::testing::Values(
        OutsideCase{"DotDot", R"({"objects": [{"template": "../outside/secret.json"}]})",
                    "\"../outside/secret.json\" leads to "},
        OutsideCase{"DotDotAfterAFolder", R"({"objects": [{"template": "templates/../../outside/secret.json"}]})",
                    "\"templates/../../outside/secret.json\" leads to "},
        OutsideCase{"Absolute", R"({"objects": [{"template": "$/outside/secret.json"}]})", "\"/"},
        OutsideCase{"ThroughALinkedFolder", R"({"objects": [{"template": "linked/secret.json"}]})",
                    "\"linked/secret.json\" leads to "},
        OutsideCase{"ALinkedFile", R"({"objects": [{"template": "templates/secret.json"}]})",
                    "\"templates/secret.json\" leads to "}),
    [](const ::testing::TestParamInfo<OutsideCase>& aInfo) { return std::string(aInfo.param.mName); });

TEST(SceneLoader, AnAssetNameLeavingTheContentFolderIsAnError) {
  test::TempDir lRoot;
  lRoot.Write("content/templates/part.json", R"({"name": "Part"})");
  lRoot.Write("outside.png", "not read");
  test::Harness lHarness;
  lHarness.SetContentFolder(lRoot / "content");
  // Two names with "..": the picture's leaves the content folder, while the template's goes up
  // from templates and down again to a file inside. The single error must be the picture's.
  const platform::LoadedScene lScene = lHarness.Parse(
      R"({"objects": [{"components": [{"type": "Image", "mSprite": "../outside.png"}]},
                      {"template": "templates/../templates/part.json"}]})",
      "scene.json");
  ASSERT_EQ(lScene.mErrors.size(), 1u) << lScene.ErrorText() << " (a name through \"..\" that stays inside is fine)";
  // ToString joins file, JSON path and message with ": ". The message gives the name as written,
  // the place it leads to and the content folder.
  EXPECT_EQ(lScene.mErrors[0].ToString(), "scene.json: /objects/0/components/0/mSprite: \"../outside.png\" leads to " +
                                              (lRoot / "outside.png").string() + ", outside the content folder " +
                                              (lRoot / "content").string());
}

// ---- scene files that are no files ---------------------------------------------------------------

TEST(SceneLoader, ASceneFileThatIsNoRegularFileIsNamedWithWhatItIs) {
  test::TempDir lDir;
  std::filesystem::create_directory(lDir / "folder.json");
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
  // here does. The loader has to look at the kind of file first, or this test would hang.
  ASSERT_EQ(mkfifo((lDir / "fifo.json").c_str(), 0600), 0);
  // The link's target is its own name, taken relative to the folder it lies in, so following it
  // never ends and the system reports too many levels.
  std::filesystem::create_symlink("loop.json", lDir / "loop.json");
  // The first two messages name the kind of thing found; the last two end in the system's own
  // error texts, so their wording follows the platform.
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {"folder.json", "cannot read the file: it is a folder, not a regular file"},
      {"fifo.json", "cannot read the file: it is a FIFO, not a regular file"},
      {"loop.json", "cannot read the file: Too many levels of symbolic links"},
      {"absent.json", "cannot read the file: No such file or directory"},
  };
  platform::SceneLoader lLoader(lDir.Path());
  for (const auto& [lName, lMessage] : lCases) {
    const platform::LoadedScene lScene = lLoader.LoadFile(lDir / lName);
    ASSERT_EQ(lScene.mErrors.size(), 1u) << lName;
    // No JSON was read in these cases, so the path part is "(document)" and the file is given as
    // the full path passed to LoadFile.
    EXPECT_EQ(lScene.mErrors[0].ToString(), (lDir / lName).string() + ": (document): " + lMessage);
  }
}

}  // namespace
