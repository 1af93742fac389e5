/*
 * Fills one described record from a JSON file, without a scene around it. Read takes the file's
 * text through JsonReader and passes the document to ReadRecordFields together with a Context.
 * That Context turns requests for references, assets and templates into errors. Problems of the
 * file, the JSON and the fields all land in the caller's list, and Read judges success by whether
 * that list grew.
 */
#include "platform/scene/RecordFile.h"

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/LoadContext.h"

namespace platform {


namespace {

class Context final : public LoadContext {
public:
  Context(std::string aName, std::vector<SceneError>& aErrors) : mName(std::move(aName)), mErrors(aErrors) {}

  void Error(const SceneValue& aAt, std::string aMessage) override {
    mErrors.push_back({mName, aAt.Path(), std::move(aMessage)});
    // Starts at zero for this Context, so ErrorCount leaves out errors the caller's list held
    // before.
    ++mCount;
  }
  std::size_t ErrorCount() const override { return mCount; }
  void DeferReference(const SceneValue& aAt, std::string, std::function<std::string(SceneObject&, LoadContext&)>) override {
    Error(aAt, "a content file holds no references to scene objects");
  }
  std::shared_ptr<Asset> LoadAsset(const SceneValue& aAt, const std::string&, std::type_index) override {
    Error(aAt, "a content file holds no assets");
    return nullptr;
  }
  std::shared_ptr<SceneObject> LoadTemplate(const SceneValue& aAt, const std::string&) override {
    Error(aAt, "a content file holds no templates");
    return nullptr;
  }
  SceneObject* ResolvePath(const std::string&) override { return nullptr; }

private:
  std::string mName;
  std::vector<SceneError>& mErrors;
  std::size_t mCount = 0;
};

}  // namespace

bool RecordFile::Read(const std::filesystem::path& aFile, const std::string& aName, const TypeInfo& aType, void* aRecord,
                      std::vector<SceneError>& aErrors) {
  // The list may already hold errors of other files, so success is measured from here: 2 before
  // and 2 after is true, 2 before and 3 after is false.
  const std::size_t lBefore = aErrors.size();
  std::string lText;
  std::string lProblem;
  if (!Files::ReadRegularFile(aFile, lText, lProblem)) {
    aErrors.push_back({aName, "", "cannot read the file: " + lProblem});
    return false;
  }
  nlohmann::ordered_json lDocument;
  std::vector<JsonProblem> lProblems;
  if (!JsonReader::Parse(lText, lDocument, lProblems)) {
    for (JsonProblem& lJson : lProblems) aErrors.push_back({aName, std::move(lJson.mPath), std::move(lJson.mMessage)});
    return false;
  }
  Context lContext(aName, aErrors);
  ReadRecordFields(aType, aRecord, SceneValue(&lDocument, ""), lContext);
  return aErrors.size() == lBefore;
}

}  // namespace platform
