/*
 * Both checks lean on the scanner's code: a whole document runs through Scanner with a handler
 * that ignores content, a bare text through CharacterProblem alone.
 */
#include "catalogue/WellFormedXml.h"

#include "catalogue/XmlScanner.h"

namespace app {

std::string WellFormedXml::Problem(std::string_view aDocument) {
  xml::NoHandler lNothing;
  return xml::Scanner<xml::NoHandler>(aDocument, lNothing).Problem();
}

std::string WellFormedXml::TextProblem(std::string_view aText) {
  std::size_t lAt = 0;
  const std::string lProblem = xml::CharacterProblem(aText, 0, lAt);
  return lProblem.empty() ? "" : lProblem + " at byte " + std::to_string(lAt);
}

}  // namespace app
