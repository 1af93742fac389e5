#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One problem of a JSON text: its JSON pointer ("" for the document as a whole) and what is wrong.
struct JsonProblem {
  std::string mPath;
  std::string mMessage;
};

// Reads the JSON of scene, template, settings and input files. Stricter than the JSON library
// alone, and never throws: a key given twice in one object, a number beyond the range of a double
// and a value nested deeper than kMaxDepth are problems at their JSON path; malformed text is one
// problem of the document, with line and column.
class JsonReader {
public:
  // Arrays and objects inside one another, the document's own included. Far beyond any file of the
  // app, and low enough that code walking a document by recursion (writing a value in an error
  // message) never runs out of stack.
  static constexpr std::size_t kMaxDepth = 512;

  // The document in aOut and true, or false with every problem found in aProblems (aOut is then
  // unspecified).
  static bool Parse(std::string_view aText, nlohmann::ordered_json& aOut, std::vector<JsonProblem>& aProblems);
  // aKey as one segment of a JSON pointer ("a/b" → "a~1b").
  static std::string EscapeKey(std::string_view aKey);
};

}  // namespace platform
