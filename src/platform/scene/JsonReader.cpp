#include "platform/scene/JsonReader.h"

#include <nlohmann/json.hpp>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// The number overflow of the JSON library ("number overflow parsing '1e400'"): its own parser
// throws it, so a scene with such a number would end the program instead of naming the number.
constexpr int kNumberOverflow = 406;

// Builds the document as the library's own parser does, through its event interface, keeping what
// its parser drops: the path of the value being read and the keys that each open object has had.
class Builder {
public:
  Builder(Json& aRoot, std::vector<JsonProblem>& aProblems) : mRoot(aRoot), mProblems(aProblems) {}

  // The library's event interface (its names).
  bool null() { return Add(nullptr); }
  bool boolean(bool aValue) { return Add(aValue); }
  bool number_integer(Json::number_integer_t aValue) { return Add(aValue); }
  bool number_unsigned(Json::number_unsigned_t aValue) { return Add(aValue); }
  bool number_float(Json::number_float_t aValue, const Json::string_t&) { return Add(aValue); }
  bool string(Json::string_t& aValue) { return Add(std::move(aValue)); }
  bool binary(Json::binary_t& aValue) { return Add(Json::binary(std::move(aValue))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& aKey) {
    Frame& lObject = mOpen.back();
    // Without this the library keeps the last of two values silently: a scene would lose the
    // first "components" list of an object without a word.
    if (!lObject.mKeys.insert(aKey).second) {
      mProblems.push_back({OpenPath() + "/" + JsonReader::EscapeKey(aKey), "the key \"" + aKey + "\" is given twice in one object"});
    }
    lObject.mKey = std::move(aKey);
    return true;
  }

  bool parse_error(std::size_t, const std::string& aToken, const nlohmann::detail::exception& aError) {
    if (aError.id == kNumberOverflow) {
      mProblems.push_back({NextPath(), "expected a number that a double can hold, found " + aToken});
      return false;
    }
    std::string lWhat = aError.what();
    const std::size_t lEnd = lWhat.find("] ");
    if (lEnd != std::string::npos) lWhat = lWhat.substr(lEnd + 2);
    mProblems.push_back({"", "malformed JSON: " + lWhat});
    return false;
  }

private:
  struct Frame {
    Json* mNode;
    std::string mSegment;  // its segment of the path in its parent (none for the document)
    std::string mKey;      // of an object: the key whose value comes next
    std::unordered_set<std::string> mKeys;
  };

  // Puts aValue where the next value goes. The innermost open value is the only one that grows, so
  // the places held for the outer ones stay valid.
  Json* Place(Json aValue, std::string& aSegment) {
    if (mOpen.empty()) {
      mRoot = std::move(aValue);
      return &mRoot;
    }
    Frame& lTop = mOpen.back();
    aSegment = NextSegment();
    if (lTop.mNode->is_array()) {
      lTop.mNode->push_back(std::move(aValue));
      return &lTop.mNode->back();
    }
    Json& lSlot = (*lTop.mNode)[lTop.mKey];
    lSlot = std::move(aValue);
    return &lSlot;
  }

  bool Add(Json aValue) {
    std::string lSegment;
    Place(std::move(aValue), lSegment);
    return true;
  }

  bool Open(Json aValue) {
    if (mOpen.size() >= JsonReader::kMaxDepth) {
      mProblems.push_back({NextPath(), "nested deeper than " + std::to_string(JsonReader::kMaxDepth) + " arrays and objects"});
      return false;
    }
    std::string lSegment;
    Json* lNode = Place(std::move(aValue), lSegment);
    mOpen.push_back({lNode, std::move(lSegment), {}, {}});
    return true;
  }

  bool Close() {
    mOpen.pop_back();
    return true;
  }

  std::string NextSegment() const {
    const Frame& lTop = mOpen.back();
    return lTop.mNode->is_array() ? std::to_string(lTop.mNode->size()) : JsonReader::EscapeKey(lTop.mKey);
  }

  // The path of the innermost open value.
  std::string OpenPath() const {
    std::string lPath;
    for (std::size_t lIndex = 1; lIndex < mOpen.size(); ++lIndex) lPath += "/" + mOpen[lIndex].mSegment;
    return lPath;
  }

  // The path of the value being read.
  std::string NextPath() const { return mOpen.empty() ? std::string() : OpenPath() + "/" + NextSegment(); }

  Json& mRoot;
  std::vector<JsonProblem>& mProblems;
  std::vector<Frame> mOpen;
};

}  // namespace

bool JsonReader::Parse(std::string_view aText, Json& aOut, std::vector<JsonProblem>& aProblems) {
  const std::size_t lBefore = aProblems.size();
  Builder lBuilder(aOut, aProblems);
  const bool lParsed = Json::sax_parse(aText.begin(), aText.end(), &lBuilder);
  return lParsed && aProblems.size() == lBefore;
}

std::string JsonReader::EscapeKey(std::string_view aKey) {
  std::string lOut;
  for (char lChar : aKey) {
    if (lChar == '~') {
      lOut += "~0";
    } else if (lChar == '/') {
      lOut += "~1";
    } else {
      lOut += lChar;
    }
  }
  return lOut;
}

}  // namespace platform
