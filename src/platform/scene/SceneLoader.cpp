/*
 * Builds a tree of SceneObjects from the JSON text of a scene and collects problems as errors on
 * the way. LoadText runs one Context over the text: it parses, registers the scene's templates,
 * builds the root objects recursively and binds deferred references last, because their targets
 * may not exist earlier. Field readers come back to the same Context for assets and templates,
 * which it caches; the file, object and field being read are its shared state. A scene that is not
 * Ok() is returned with its errors but without roots or templates.
 */
#include "platform/scene/SceneLoader.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/Asset.h"
#include "platform/scene/LoadContext.h"

namespace platform {

using Json = nlohmann::ordered_json;

// ---- the loader ------------------------------------------------------------------------------------

namespace {

// Owns one parsed JSON tree. SceneValues are made from a pointer to mRoot, so each Document sits
// behind a unique_ptr in mDocuments: its address stays the same while the vector grows, and
// templates and deferred references can read their nodes later.
struct Document {
  std::string mFile;
  Json mRoot;
};

// Serves one load. mFile, mObject, mComponent and mField say what is being read at the moment;
// ReadComponentFields and ExpandTemplate save and restore them around nested work, so errors and
// deferred references carry the right place.
class Context final : public LoadContext {
public:
  Context(std::filesystem::path aContentFolder, LoadedScene& aScene)
      : mContentFolder(std::move(aContentFolder)), mScene(aScene) {}

  // ---- LoadContext
  void Error(const SceneValue& aAt, std::string aMessage) override {
    // While a template file is being built, mFile names that file, so the error points there and
    // not to the scene that uses it.
    mScene.mErrors.push_back({mFile, aAt.Path(), std::move(aMessage)});
  }
  std::size_t ErrorCount() const override { return mScene.mErrors.size(); }

  void DeferReference(const SceneValue& aAt, std::string aPath,
                      std::function<std::string(SceneObject&, LoadContext&)> aBind) override {
    // The object, component and field are captured now because the bind runs after the whole tree
    // is built, when these members have moved on. The component and field also go into
    // mDeferredFields, where ReadComponentFields sees cheaply whether a field has references
    // waiting.
    mDeferred.push_back({mFile, aAt, std::move(aPath), mObject, mComponent, mField, std::move(aBind)});
    mDeferredFields.insert({mComponent, mField});
  }

  std::shared_ptr<Asset> LoadAsset(const SceneValue& aAt, const std::string& aFile, std::type_index aType) override {
    const AssetLoaders::Loader* lLoader = AssetLoaders::Find(aType);
    // This test comes before the named loaders, so a type needs a file loader even for names that
    // a named loader would take.
    if (lLoader == nullptr) {
      Error(aAt, "no loader for assets of type " + AssetLoaders::NameOf(aType));
      return nullptr;
    }
    std::string_view lName;
    // A name that a named loader takes skips ContentPath and the file check below, so it need not
    // exist as a file.
    if (const AssetLoaders::NamedLoader* lNamed = AssetLoaders::FindNamed(aType, aFile, lName)) {
      return LoadNamedAsset(aAt, aFile, lName, aType, *lNamed);
    }
    const std::optional<std::filesystem::path> lInside = ContentPath(aAt, aFile);
    if (!lInside) return nullptr;
    const std::filesystem::path& lPath = *lInside;
    // The type is part of the key because one file may be asked for as two asset types. The path
    // is normalised so that "a/./b" and "a/b" share one asset.
    const std::string lKey = lPath.lexically_normal().string() + "|" + aType.name();
    auto lCached = mAssets.find(lKey);
    if (lCached != mAssets.end()) return lCached->second;
    std::error_code lError;
    if (!std::filesystem::is_regular_file(lPath, lError)) {
      Error(aAt, "expected the file name of " + AssetLoaders::NameOf(aType) + ", but there is no file " + lPath.string());
      return nullptr;
    }
    std::string lProblem;
    std::shared_ptr<Asset> lAsset = (*lLoader)(lPath, lProblem);
    if (!lAsset) {
      Error(aAt, "cannot use " + lPath.string() + " as " + AssetLoaders::NameOf(aType) + ": " + lProblem);
      return nullptr;
    }
    lAsset->SetSource(aFile, lPath);
    // Successes alone are cached: a file that fails is tried and reported again at each place that
    // names it.
    mAssets[lKey] = lAsset;
    return lAsset;
  }

  // Runs like LoadAsset but without a path: the cache key is built from aFile as written, the
  // loader gets aName, and the source is set with an empty path.
  std::shared_ptr<Asset> LoadNamedAsset(const SceneValue& aAt, const std::string& aFile, std::string_view aName,
                                        std::type_index aType, const AssetLoaders::NamedLoader& aLoader) {
    const std::string lKey = aFile + "|" + aType.name();
    if (auto lCached = mAssets.find(lKey); lCached != mAssets.end()) return lCached->second;
    std::string lProblem;
    std::shared_ptr<Asset> lAsset = aLoader(aName, lProblem);
    if (!lAsset) {
      Error(aAt, "cannot use \"" + aFile + "\" as " + AssetLoaders::NameOf(aType) + ": " + lProblem);
      return nullptr;
    }
    lAsset->SetSource(aFile, {});
    mAssets[lKey] = lAsset;
    return lAsset;
  }

  // Gives out one shared tree per name: a second request returns the same tree, whereas
  // BuildInstance expands a new one each time. The scene's own mTemplates shares ownership, so the
  // tree outlives this Context. The cache entry is made after the tree is complete, so a template
  // that asks for itself meanwhile still reaches the check in ExpandTemplate.
  std::shared_ptr<SceneObject> LoadTemplate(const SceneValue& aAt, const std::string& aName) override {
    auto lCached = mBuiltTemplates.find(aName);
    if (lCached != mBuiltTemplates.end()) return lCached->second;
    std::unique_ptr<SceneObject> lRoot = ExpandTemplate(aAt, aName);
    if (!lRoot) return nullptr;
    std::shared_ptr<SceneObject> lShared(std::move(lRoot));
    mBuiltTemplates[aName] = lShared;
    mScene.mTemplates.push_back(lShared);
    return lShared;
  }

  // Relative paths start at mObject, which ResolveDeferred sets to the object holding the
  // reference before each bind.
  SceneObject* ResolvePath(const std::string& aPath) override { return Resolve(aPath, mObject); }

  // The file being read.
  const std::string& File() const { return mFile; }

  // ---- building
  bool Parse(std::string_view aText, const std::string& aFile, Json& aOut) {
    std::vector<JsonProblem> lProblems;
    if (JsonReader::Parse(aText, aOut, lProblems)) return true;
    // Uses aFile rather than Error(): when a template file is parsed, mFile still names the file
    // that refers to it.
    for (JsonProblem& lProblem : lProblems) mScene.mErrors.push_back({aFile, std::move(lProblem.mPath), std::move(lProblem.mMessage)});
    return false;
  }

  // The order of steps matters: templates are registered before objects are built, since an object
  // may be an instance of one, and references are bound once the roots are in mRootPointers. Text
  // that does not parse ends the load, but a wrong key or a failed object is reported and reading
  // goes on.
  void LoadScene(std::string_view aText, const std::string& aFile) {
    mFile = aFile;
    auto lDocument = std::make_unique<Document>();
    lDocument->mFile = aFile;
    if (!Parse(aText, aFile, lDocument->mRoot)) return;
    const SceneValue lRoot(&lDocument->mRoot, "");
    // Moves the unique_ptr, not the Document, so the pointer lRoot was made from stays valid.
    mDocuments.push_back(std::move(lDocument));
    if (!lRoot.IsObject()) {
      Error(lRoot, "expected a scene { \"templates\": {...}, \"objects\": [...] }, found " + lRoot.Describe());
      return;
    }
    for (const std::string& lKey : lRoot.Keys()) {
      if (lKey != "templates" && lKey != "objects") {
        Error(*lRoot.Get(lKey), "unknown key \"" + lKey + "\" of a scene (templates, objects)");
      }
    }
    if (auto lTemplates = lRoot.Get("templates")) {
      if (!lTemplates->IsObject()) {
        Error(*lTemplates, "expected templates by name { \"Name\": <object> }, found " + lTemplates->Describe());
      } else {
        // Registers the nodes without building them. A template's content is checked when
        // something uses it, and then again for each instance.
        for (const std::string& lName : lTemplates->Keys()) mTemplates.emplace(lName, TemplateSource{aFile, *lTemplates->Get(lName)});
      }
    }
    auto lObjects = lRoot.Get("objects");
    if (!lObjects) {
      Error(lRoot, "expected \"objects\": the list of the scene's root objects");
    } else if (!lObjects->IsArray()) {
      Error(*lObjects, "expected a list of objects, found " + lObjects->Describe());
    } else {
      for (std::size_t lIndex = 0; lIndex < lObjects->Size(); ++lIndex) {
        if (auto lObject = BuildObject(lObjects->At(lIndex))) {
          // Taken before the move below empties lObject. Resolve searches these pointers by root
          // name.
          mRootPointers.push_back(lObject.get());
          mScene.mRoots.push_back(std::move(lObject));
        }
      }
    }
    ResolveDeferred();
  }

private:
  // A reference waiting for the complete tree: mFile and mAt say where to report a failure, mFrom
  // is where a relative path starts, and mBind receives the object found.
  struct Deferred {
    std::string mFile;
    SceneValue mAt;
    std::string mPath;
    SceneObject* mFrom;
    const Component* mComponent;  // the field whose value holds the reference
    const FieldInfo* mField;
    std::function<std::string(SceneObject&, LoadContext&)> mBind;
  };
  // Keeps the file beside the node because a template may come from another file than its user;
  // ExpandTemplate switches mFile to it.
  struct TemplateSource {
    std::string mFile;
    SceneValue mNode;
  };

  // Null means the node was reported as wrong or the object limit has been reached. Callers leave
  // such an object out and carry on.
  std::unique_ptr<SceneObject> BuildObject(const SceneValue& aNode) {
    if (mTooManyObjects) return nullptr;
    // Objects are built (and later started, cloned and destroyed) recursively: a tree nested beyond
    // any real scene is an error, not a stack overflow. Template instances count as levels too.
    if (mObjectDepth >= kMaxObjectDepth) {
      Error(aNode, "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
      return nullptr;
    }
    // The limit is tested before this increment, so 128 levels are built and the 129th is refused.
    // A template instance uses two levels, one for its own node and one for the template's root.
    ++mObjectDepth;
    std::unique_ptr<SceneObject> lObject = BuildObjectAtDepth(aNode);
    --mObjectDepth;
    return lObject;
  }

  std::unique_ptr<SceneObject> BuildObjectAtDepth(const SceneValue& aNode) {
    if (!aNode.IsObject()) {
      Error(aNode, "expected an object { \"name\", \"components\", \"children\" }, found " + aNode.Describe());
      return nullptr;
    }
    // Instances leave before the key check and the count below: BuildInstance has its own list of
    // keys, and the template's root is counted when it is built.
    if (aNode.Get("template")) return BuildInstance(aNode);
    for (const std::string& lKey : aNode.Keys()) {
      if (lKey != "name" && lKey != "active" && lKey != "tag" && lKey != "components" && lKey != "children") {
        Error(*aNode.Get(lKey), "unknown key \"" + lKey + "\" of an object (name, active, tag, components, children, template, overrides)");
      }
    }
    // Every template instance is built anew, so templates that each hold two instances of the next
    // double the scene with every level: a file of 2 KB grew to millions of objects and gigabytes.
    if (mObjectCount >= kMaxObjects) {
      // From now on BuildObject returns null at once, so the limit is reported a single time and
      // not for each object still to come.
      mTooManyObjects = true;
      std::string lChain;
      // With A and then B being expanded, the message ends in: , through the templates "A" > "B".
      for (const std::string& lName : mExpanding) lChain += (lChain.empty() ? ", through the templates \"" : " > \"") + lName + "\"";
      Error(aNode, "the scene expands to more than " + std::to_string(kMaxObjects) + " objects" + lChain);
      return nullptr;
    }
    ++mObjectCount;
    auto lObject = std::make_unique<SceneObject>("Object");
    ApplyObjectProperties(aNode, *lObject);
    if (auto lComponents = aNode.Get("components")) AddComponents(*lComponents, *lObject);
    if (auto lChildren = aNode.Get("children")) AddChildren(*lChildren, *lObject);
    return lObject;
  }

  // Shared by plain objects, template instances and overrides. A property that is missing or wrong
  // leaves the present value, so an instance keeps its template's name unless it gives its own.
  // Names with "/" are refused because Resolve splits paths there: a root called "A/B" would be
  // searched for as "A".
  void ApplyObjectProperties(const SceneValue& aNode, SceneObject& aObject) {
    if (auto lName = aNode.Get("name")) {
      if (!lName->IsString() || lName->AsString().empty() || lName->AsString().find('/') != std::string::npos) {
        Error(*lName, "expected a name (a string without \"/\"), found " + lName->Describe());
      } else {
        aObject.SetName(lName->AsString());
      }
    }
    if (auto lActive = aNode.Get("active")) {
      if (!lActive->IsBool()) {
        Error(*lActive, "expected true or false, found " + lActive->Describe());
      } else {
        aObject.SetActiveSelfDetached(lActive->AsBool());
      }
    }
    if (auto lTag = aNode.Get("tag")) {
      if (!lTag->IsString()) {
        Error(*lTag, "expected a tag (a string), found " + lTag->Describe());
      } else {
        aObject.SetTag(lTag->AsString());
      }
    }
  }

  // A wrong entry is reported and skipped, so one load also shows the problems of the entries
  // after it.
  void AddComponents(const SceneValue& aList, SceneObject& aObject) {
    if (!aList.IsArray()) {
      Error(aList, "expected a list of components, found " + aList.Describe());
      return;
    }
    for (std::size_t lIndex = 0; lIndex < aList.Size(); ++lIndex) {
      const SceneValue lNode = aList.At(lIndex);
      if (!lNode.IsObject()) {
        Error(lNode, "expected a component { \"type\": ..., fields }, found " + lNode.Describe());
        continue;
      }
      auto lTypeName = lNode.Get("type");
      if (!lTypeName || !lTypeName->IsString()) {
        Error(lTypeName ? *lTypeName : lNode, "expected \"type\": the name of a component type");
        continue;
      }
      const TypeInfo* lType = TypeRegistry::Get().Find(lTypeName->AsString());
      // Being registered is not enough: a type of another kind is refused before Create is called.
      if (lType == nullptr || lType->GetKind() != TypeInfo::Kind::Component) {
        Error(*lTypeName, "unknown component type \"" + lTypeName->AsString() + "\"");
        continue;
      }
      Component* lComponent = aObject.AddComponent(lType->Create());
      if (lComponent == nullptr) continue;
      ReadComponentFields(lNode, *lComponent, aObject, true);
    }
  }

  // Reads fields for a new component (AddComponents) and for one a template already built
  // (ApplyOverrides). aSkipType is true for the first, whose "type" key has been used already; in
  // an override "type" is looked up like a field. Keys that are not present leave the component's
  // values as they are.
  void ReadComponentFields(const SceneValue& aNode, Component& aComponent, SceneObject& aObject, bool aSkipType) {
    SceneObject* lPrevious = mObject;
    mObject = &aObject;
    for (const std::string& lKey : aNode.Keys()) {
      const SceneValue lValue = *aNode.Get(lKey);
      if (aSkipType && lKey == "type") continue;
      if (lKey == "enabled") {
        if (!lValue.IsBool()) {
          Error(lValue, "expected true or false, found " + lValue.Describe());
        } else {
          aComponent.SetEnabled(lValue.AsBool());
        }
        continue;
      }
      const FieldInfo* lField = aComponent.GetType().FindField(lKey);
      if (lField == nullptr) {
        Error(lValue, "unknown field \"" + lKey + "\" of " + aComponent.TypeName());
        continue;
      }
      // A value read again (a template's field overridden) replaces the first one whole: references
      // the first one left to resolve would point into what the new value replaced.
      // Looked up first: a scene of many references would otherwise scan them all for every field.
      if (mDeferredFields.erase({&aComponent, lField}) > 0) {
        std::erase_if(mDeferred, [&](const Deferred& aItem) { return aItem.mComponent == &aComponent && aItem.mField == lField; });
      }
      // A reader that calls LoadTemplate leads back here for the template's components. Without
      // putting the outer pair back, references that the outer field defers afterwards would be
      // filed under an inner field.
      const Component* lOuterComponent = std::exchange(mComponent, &aComponent);
      const FieldInfo* lOuterField = std::exchange(mField, lField);
      lField->mRead(static_cast<Component*>(&aComponent), lValue, *this);
      mComponent = lOuterComponent;
      mField = lOuterField;
    }
    mObject = lPrevious;
  }

  // Each child is built with its whole subtree before it is adopted. The recursion goes through
  // BuildObject, which keeps the depth and object limits.
  void AddChildren(const SceneValue& aList, SceneObject& aObject) {
    if (!aList.IsArray()) {
      Error(aList, "expected a list of objects, found " + aList.Describe());
      return;
    }
    for (std::size_t lIndex = 0; lIndex < aList.Size(); ++lIndex) {
      if (auto lChild = BuildObject(aList.At(lIndex))) aObject.AdoptChild(std::move(lChild));
    }
  }

  // A template by name from the scene, or by file name from the content folder.
  std::unique_ptr<SceneObject> ExpandTemplate(const SceneValue& aAt, const std::string& aName) {
    // mExpanding lists the templates being built, outermost first. If A holds B and B holds A, the
    // second A is refused here instead of recursing. Using A twice side by side is allowed,
    // because the name is popped after each expansion.
    if (std::find(mExpanding.begin(), mExpanding.end(), aName) != mExpanding.end()) {
      Error(aAt, "the template \"" + aName + "\" includes itself");
      return nullptr;
    }
    std::optional<TemplateSource> lSource;
    auto lFound = mTemplates.find(aName);
    if (lFound != mTemplates.end()) {
      lSource = lFound->second;
    } else if (aName.size() > 5 && aName.ends_with(".json")) {
      // Reached when the scene has no template of that name, so the scene's own templates win over
      // files. ".json" has 5 characters, so "a.json" is tried as a file while ".json" alone is an
      // unknown template.
      lSource = LoadTemplateFile(aAt, aName);
      if (!lSource) return nullptr;
    } else {
      Error(aAt, "unknown template \"" + aName + "\"");
      return nullptr;
    }
    mExpanding.push_back(aName);
    const std::string lOuterFile = mFile;
    // Errors found while building the node belong to the template's file. The outer name comes
    // back below even when BuildObject returns null.
    mFile = lSource->mFile;
    std::unique_ptr<SceneObject> lRoot = BuildObject(lSource->mNode);
    mFile = lOuterFile;
    mExpanding.pop_back();
    return lRoot;
  }

  // Reads a template file whose whole document is one object node, not a scene with "objects".
  // Success is registered in mTemplates under aName, so the next ExpandTemplate finds it without
  // reading the file; a failure is not registered and is reported again at the next use.
  std::optional<TemplateSource> LoadTemplateFile(const SceneValue& aAt, const std::string& aName) {
    const std::optional<std::filesystem::path> lInside = ContentPath(aAt, aName);
    if (!lInside) return std::nullopt;
    const std::filesystem::path& lPath = *lInside;
    std::string lText;
    std::string lProblem;
    if (!Files::ReadRegularFile(lPath, lText, lProblem)) {
      Error(aAt, "no template file " + lPath.string() + " (" + lProblem + ")");
      return std::nullopt;
    }
    auto lDocument = std::make_unique<Document>();
    lDocument->mFile = lPath.string();
    if (!Parse(lText, lDocument->mFile, lDocument->mRoot)) return std::nullopt;
    TemplateSource lSource{lDocument->mFile, SceneValue(&lDocument->mRoot, "")};
    mDocuments.push_back(std::move(lDocument));
    mTemplates.emplace(aName, lSource);
    return lSource;
  }

  // Builds a fresh copy of the template and then changes it in a fixed order: own properties,
  // overrides, added components, added children. Overrides therefore reach what the template
  // brought, not what this node adds, and an override of the path "" wins over the node's own
  // name, active and tag.
  std::unique_ptr<SceneObject> BuildInstance(const SceneValue& aNode) {
    for (const std::string& lKey : aNode.Keys()) {
      if (lKey != "template" && lKey != "name" && lKey != "active" && lKey != "tag" && lKey != "overrides" &&
          lKey != "components" && lKey != "children") {
        Error(*aNode.Get(lKey), "unknown key \"" + lKey + "\" of a template instance (template, name, active, tag, overrides, components, children)");
      }
    }
    const SceneValue lTemplate = *aNode.Get("template");
    if (!lTemplate.IsString()) {
      Error(lTemplate, "expected the name of a template, found " + lTemplate.Describe());
      return nullptr;
    }
    std::unique_ptr<SceneObject> lObject = ExpandTemplate(lTemplate, lTemplate.AsString());
    if (!lObject) return nullptr;
    ApplyObjectProperties(aNode, *lObject);
    if (auto lOverrides = aNode.Get("overrides")) ApplyOverrides(*lOverrides, *lObject, lTemplate.AsString());
    if (auto lComponents = aNode.Get("components")) AddComponents(*lComponents, *lObject);
    if (auto lChildren = aNode.Get("children")) AddChildren(*lChildren, *lObject);
    return lObject;
  }

  // Changes objects inside a freshly expanded template; the path "" means its root. A wrong path,
  // component or value is reported and the other entries are still applied.
  void ApplyOverrides(const SceneValue& aOverrides, SceneObject& aRoot, const std::string& aTemplate) {
    if (!aOverrides.IsObject()) {
      Error(aOverrides, "expected overrides by object path { \"Child/Path\": { \"Component\": { fields } } }, found " +
                            aOverrides.Describe());
      return;
    }
    for (const std::string& lPath : aOverrides.Keys()) {
      const SceneValue lNode = *aOverrides.Get(lPath);
      SceneObject* lTarget = lPath.empty() ? &aRoot : aRoot.Find(lPath);
      if (lTarget == nullptr) {
        Error(lNode, "no object \"" + lPath + "\" in the template \"" + aTemplate + "\"");
        continue;
      }
      if (!lNode.IsObject()) {
        Error(lNode, "expected { \"active\", \"name\", \"tag\", \"Component\": { fields } }, found " + lNode.Describe());
        continue;
      }
      ApplyObjectProperties(lNode, *lTarget);
      for (const std::string& lKey : lNode.Keys()) {
        if (lKey == "name" || lKey == "active" || lKey == "tag") continue;
        const SceneValue lFields = *lNode.Get(lKey);
        Component* lComponent = nullptr;
        // Stops at the first component whose type name equals the key: with two of one type on an
        // object, the override goes to the first.
        for (std::size_t lIndex = 0; lIndex < lTarget->ComponentCount() && lComponent == nullptr; ++lIndex) {
          if (lTarget->GetComponentAt(lIndex)->TypeName() == lKey) lComponent = lTarget->GetComponentAt(lIndex);
        }
        if (lComponent == nullptr) {
          Error(lFields, "the object " + lTarget->GetName() + " of the template \"" + aTemplate + "\" has no component " + lKey);
          continue;
        }
        if (!lFields.IsObject()) {
          Error(lFields, "expected field values { \"mField\": value }, found " + lFields.Describe());
          continue;
        }
        ReadComponentFields(lFields, *lComponent, *lTarget, false);
      }
    }
  }

  // An absolute path starts with a root's name: "/Menu/Panel/Title" splits into the root "Menu"
  // and the rest "Panel/Title", which Find follows from that root. A relative path is followed
  // from aFrom, and gives null without one.
  SceneObject* Resolve(const std::string& aPath, SceneObject* aFrom) const {
    if (!aPath.empty() && aPath.front() == '/') {
      std::string_view lRest(aPath);
      lRest.remove_prefix(1);
      const std::size_t lSlash = lRest.find('/');
      const std::string_view lRootName = lRest.substr(0, lSlash);
      for (SceneObject* lRoot : mRootPointers) {
        if (lRoot->GetName() != lRootName) continue;
        if (lSlash == std::string_view::npos) return lRoot;
        // Roots may share a name, so when this one lacks the rest of the path the loop goes on to
        // the next.
        if (SceneObject* lFound = lRoot->Find(lRest.substr(lSlash + 1))) return lFound;
      }
      return nullptr;
    }
    return aFrom != nullptr ? aFrom->Find(aPath) : nullptr;
  }

  void ResolveDeferred() {
    // Binds may defer more (none do today); walk by index.
    for (std::size_t lIndex = 0; lIndex < mDeferred.size(); ++lIndex) {
      // A copy, not a reference: a bind that calls DeferReference grows mDeferred, which may move
      // its items in memory while this one is in use.
      Deferred lItem = mDeferred[lIndex];
      // Puts back the place the reference was read at, so that Error names its file and
      // ResolvePath starts from its object during the bind.
      mFile = lItem.mFile;
      mObject = lItem.mFrom;
      SceneObject* lTarget = Resolve(lItem.mPath, lItem.mFrom);
      if (lTarget == nullptr) {
        Error(lItem.mAt, "no object at the path \"" + lItem.mPath + "\"" +
                             (lItem.mFrom != nullptr && !lItem.mPath.empty() && lItem.mPath.front() != '/' ? " from " + lItem.mFrom->Path() : ""));
        continue;
      }
      const std::string lProblem = lItem.mBind(*lTarget, *this);
      if (!lProblem.empty()) Error(lItem.mAt, lProblem);
    }
    mObject = nullptr;
  }

  // aName (an asset or a template file) under the content folder, or an error. Names are relative
  // to the content folder and never leave it: neither "..", an absolute path nor a symbolic link
  // lets a scene file read another file of the machine.
  std::optional<std::filesystem::path> ContentPath(const SceneValue& aAt, const std::string& aName) {
    // Joining an absolute path to the content folder would drop the folder, so such a name is
    // refused before the join, with a message of its own.
    if (std::filesystem::path(aName).is_absolute()) {
      Error(aAt, "\"" + aName + "\" is an absolute path; files are named relative to the content folder " + mContentFolder.string());
      return std::nullopt;
    }
    // A scene names the same few files many times (a click's sound on every button): each is
    // followed to its real place once, not with a system call for every part of its path each time.
    if (auto lKnown = mInsidePaths.find(aName); lKnown != mInsidePaths.end()) return lKnown->second;
    std::error_code lError;
    // Found on first use and kept. If it fails, the member stays empty and is tried again for the
    // next name, and lError skips the second RealPath so that both failures end in the same
    // message.
    if (mRealContentFolder.empty()) mRealContentFolder = RealPath(mContentFolder, lError);
    const std::filesystem::path lPath = mContentFolder / aName;
    const std::filesystem::path lReal = lError ? std::filesystem::path() : RealPath(lPath, lError);
    if (lError) {
      Error(aAt, "cannot follow the path " + lPath.string() + ": " + lError.message());
      return std::nullopt;
    }
    // Compares real paths, with links already followed. With the folder /c, "/c/img/a" gives
    // "img/a", while "/x" gives "../x" and is refused. The first part is compared whole, so a file
    // called "..a" still counts as inside. An empty result means there is no relative path between
    // the two, as with different drives on Windows.
    const std::filesystem::path lInside = lReal.lexically_relative(mRealContentFolder);
    if (lInside.empty() || *lInside.begin() == "..") {
      Error(aAt, "\"" + aName + "\" leads to " + lReal.string() + ", outside the content folder " + mContentFolder.string());
      return std::nullopt;
    }
    // Keeps the path as joined, not lReal, which serves just for the test above. Refused names are
    // not kept, so each use of one is reported.
    mInsidePaths.emplace(aName, lPath);
    return lPath;
  }

  // The absolute path without "." and ".." and with every symbolic link of its existing part followed.
  static std::filesystem::path RealPath(const std::filesystem::path& aPath, std::error_code& aError) {
    // Made absolute first because weakly_canonical may leave a relative path relative when no part
    // of it exists, and lexically_relative gives an empty path if just one side is absolute. A
    // missing file is no error here; the callers check for it themselves.
    const std::filesystem::path lAbsolute = std::filesystem::absolute(aPath, aError);
    return aError ? std::filesystem::path() : std::filesystem::weakly_canonical(lAbsolute, aError);
  }

  static constexpr int kMaxObjectDepth = 128;
  // Far above any real scene (the app's main scene with everything it includes has a few hundred).
  static constexpr std::size_t kMaxObjects = 100000;

  std::filesystem::path mContentFolder;
  std::filesystem::path mRealContentFolder;  // without symbolic links, once asked for
  LoadedScene& mScene;
  int mObjectDepth = 0;
  // Counts the objects made during the whole load, those of shared templates included, and does
  // not go down again.
  std::size_t mObjectCount = 0;
  bool mTooManyObjects = false;
  std::string mFile;
  SceneObject* mObject = nullptr;
  const Component* mComponent = nullptr;  // the field being read, while one is
  const FieldInfo* mField = nullptr;
  std::vector<std::unique_ptr<Document>> mDocuments;
  // JSON nodes by template name, or by file name for template files; mBuiltTemplates holds the
  // finished trees that LoadTemplate shares.
  std::map<std::string, TemplateSource> mTemplates;
  std::vector<std::string> mExpanding;
  std::map<std::string, std::shared_ptr<SceneObject>> mBuiltTemplates;
  std::map<std::string, std::shared_ptr<Asset>> mAssets;
  std::vector<Deferred> mDeferred;
  std::unordered_map<std::string, std::filesystem::path> mInsidePaths;  // names that ContentPath found inside
  std::set<std::pair<const Component*, const FieldInfo*>> mDeferredFields;  // the fields mDeferred holds references of
  std::vector<SceneObject*> mRootPointers;
};

}  // namespace

SceneLoader::SceneLoader(std::filesystem::path aContentFolder) : mContentFolder(std::move(aContentFolder)) {}

// A file that cannot be read gives an empty scene with that single error; otherwise the work is
// done by LoadText, with the path as the name shown in errors.
LoadedScene SceneLoader::LoadFile(const std::filesystem::path& aFile) {
  std::string lText;
  std::string lProblem;
  if (!Files::ReadRegularFile(aFile, lText, lProblem)) {
    LoadedScene lScene;
    lScene.mErrors.push_back({aFile.string(), "", "cannot read the file: " + lProblem});
    return lScene;
  }
  LoadedScene lScene = LoadText(lText, aFile.string());
  lScene.mName = aFile.stem().string();
  return lScene;
}

LoadedScene SceneLoader::LoadText(std::string_view aText, std::string aFileName) {
  LoadedScene lScene;
  lScene.mName = std::filesystem::path(aFileName).stem().string();
  {
    // The parsed documents live as long as this Context and are freed at the end of the block;
    // lScene is declared outside and keeps the result.
    Context lContext(mContentFolder, lScene);
    // The reader above never throws; anything the JSON library throws beyond it is still an error
    // of this file, not the end of the program.
    try {
      lContext.LoadScene(aText, aFileName);
    } catch (const Json::exception& aError) {
      // File() may name a template file: an exception leaves ExpandTemplate before it restores
      // mFile, so the error points to what was being read.
      lScene.mErrors.push_back({lContext.File(), "", std::string("cannot read the file: ") + aError.what()});
    }
  }
  // Drops partly built objects and templates, so that a caller gets a complete scene or none. The
  // name and the errors stay.
  if (!lScene.Ok()) {
    lScene.mRoots.clear();
    lScene.mTemplates.clear();
  }
  return lScene;
}

namespace {
// A plain function around SceneLoader, so that the engine can be given its address; each call uses
// a loader of its own.
LoadedScene ReadSceneFile(const std::filesystem::path& aContentFolder, const std::filesystem::path& aFile) {
  return SceneLoader(aContentFolder).LoadFile(aFile);
}
// Registers the reader while the program's static variables are initialised, with no call needed
// elsewhere. The comma operator discards what the call returns and yields true, which gives the
// constant its value.
const bool kReaderInstalled = (Engine::SetSceneFileReader(&ReadSceneFile), true);
}  // namespace

}  // namespace platform
