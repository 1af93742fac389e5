#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A read-only view of one value of a scene file, with its JSON path for error messages. It keeps the
// JSON library out of the headers that every component includes.
class SceneValue {
public:
  enum class Kind { Null, Bool, Integer, Float, String, Array, Object };

  SceneValue(const void* aNode, std::string aPath) : mNode(aNode), mPath(std::move(aPath)) {}

  Kind GetKind() const;
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsInteger() const { return GetKind() == Kind::Integer; }
  bool IsNumber() const { return GetKind() == Kind::Integer || GetKind() == Kind::Float; }
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  bool AsBool() const;
  // Integers that do not fit in 64 bits read as not integers.
  std::int64_t AsInteger() const;
  double AsDouble() const;
  std::string AsString() const;

  std::size_t Size() const;
  SceneValue At(std::size_t aIndex) const;
  std::vector<std::string> Keys() const;  // in file order
  std::optional<SceneValue> Get(const std::string& aKey) const;

  // JSON pointer of this value in its file ("" for the document, "/objects/0/name").
  const std::string& Path() const { return mPath; }
  // A short rendering for messages: "abc" with quotes, 12, true, null, a list, an object.
  std::string Describe() const;

  const void* Node() const { return mNode; }

private:
  const void* mNode;
  std::string mPath;
};

}  // namespace platform
