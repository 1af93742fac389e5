#pragma once

#include <string>
#include <string_view>

namespace app {

// The checks that make the video lists XML in fact: a lenient parser keeps "&#1;", a bare "&", an
// undefined entity, a second attribute of one name, text after the root, bytes that are no UTF-8;
// written back, these made lists that no XML parser reads. The list reader makes the same checks in
// the pass that reads it (xml::Scanner).
class WellFormedXml {
public:
  // "" when aDocument is a well-formed XML 1.0 document in UTF-8 (a byte-order mark may lead), else
  // what is wrong and at which byte ("a \"&\" that starts no reference at byte 52"). A document type
  // declaration is refused: the lists need none, and without one every entity is one of the five
  // predefined ones.
  static std::string Problem(std::string_view aDocument);
  // "" when aText can be the text of an element: valid UTF-8 of characters that XML 1.0 allows
  // (no control characters but tab, line feed and carriage return; no U+FFFE or U+FFFF).
  static std::string TextProblem(std::string_view aText);
};

}  // namespace app
