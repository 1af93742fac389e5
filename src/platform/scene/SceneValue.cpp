/*
 * Implements a typed, read-only view over a node of a parsed JSON document. GetKind sorts the node
 * into the kinds the loader knows, and the As functions return a neutral value on a mismatch
 * instead of throwing. At and Get step to a child and extend the path, so an error can name its
 * place. The view holds a bare pointer, so the document must outlive it and stay unchanged.
 */
#include "platform/scene/SceneValue.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/scene/JsonReader.h"

namespace platform {

using Json = nlohmann::ordered_json;

namespace {
// The cast is unchecked: the node must be an ordered_json, not a plain nlohmann::json, which is a
// different type.
const Json& NodeOf(const SceneValue& aValue) { return *static_cast<const Json*>(aValue.Node()); }

}  // namespace

SceneValue::Kind SceneValue::GetKind() const {
  const Json& lNode = NodeOf(*this);
  switch (lNode.type()) {
    case Json::value_t::boolean:
      return Kind::Bool;
    case Json::value_t::number_integer:
      return Kind::Integer;
    case Json::value_t::number_unsigned:
      // An unsigned value above INT64_MAX counts as Float: 9223372036854775808 is still a number,
      // but AsInteger gives 0 for it.
      return lNode.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX) ? Kind::Integer : Kind::Float;
    case Json::value_t::number_float:
      return Kind::Float;
    case Json::value_t::string:
      return Kind::String;
    case Json::value_t::array:
      return Kind::Array;
    case Json::value_t::object:
      return Kind::Object;
    default:
      return Kind::Null;
  }
}

bool SceneValue::AsBool() const { return NodeOf(*this).is_boolean() && NodeOf(*this).get<bool>(); }
// There is no conversion from Float, so 2.0 in a file yields 0 here.
std::int64_t SceneValue::AsInteger() const { return IsInteger() ? NodeOf(*this).get<std::int64_t>() : 0; }
double SceneValue::AsDouble() const { return NodeOf(*this).is_number() ? NodeOf(*this).get<double>() : 0.0; }
std::string SceneValue::AsString() const { return NodeOf(*this).is_string() ? NodeOf(*this).get<std::string>() : ""; }
std::size_t SceneValue::Size() const {
  const Json& lNode = NodeOf(*this);
  return lNode.is_array() || lNode.is_object() ? lNode.size() : 0;
}
SceneValue SceneValue::At(std::size_t aIndex) const {
  // Works on arrays only, although Size also counts an object's members; at() throws for other
  // kinds and for an index past the end.
  return SceneValue(&NodeOf(*this).at(aIndex), mPath + "/" + std::to_string(aIndex));
}
std::vector<std::string> SceneValue::Keys() const {
  std::vector<std::string> lKeys;
  const Json& lNode = NodeOf(*this);
  if (lNode.is_object()) {
    for (auto lIt = lNode.begin(); lIt != lNode.end(); ++lIt) lKeys.push_back(lIt.key());
  }
  return lKeys;
}
std::optional<SceneValue> SceneValue::Get(const std::string& aKey) const {
  const Json& lNode = NodeOf(*this);
  if (!lNode.is_object()) return std::nullopt;
  auto lIt = lNode.find(aKey);
  if (lIt == lNode.end()) return std::nullopt;
  // The key is escaped for the path only; the lookup above uses it as written.
  return SceneValue(&*lIt, mPath + "/" + JsonReader::EscapeKey(aKey));
}
std::string SceneValue::Describe() const {
  const Json& lNode = NodeOf(*this);
  switch (GetKind()) {
    case Kind::Array:
      return "a list";
    case Kind::Object:
      return "an object";
    case Kind::Null:
      return "null";
    default: {
      std::string lText = lNode.dump();
      // Keeps at most 37 bytes plus three dots, so the result never exceeds 40 bytes. A shortened
      // string loses its closing quote.
      if (lText.size() > 40) {
        // Cut before a whole character, never inside one (names and texts are UTF-8).
        std::size_t lCut = 37;
        while (lCut > 0 && (static_cast<unsigned char>(lText[lCut]) & 0xC0) == 0x80) --lCut;
        lText = lText.substr(0, lCut) + "...";
      }
      return lText;
    }
  }
}

}  // namespace platform
