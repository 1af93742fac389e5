#pragma once

// expat on its own, as any other reader of a list would run it (the encoding the document declares,
// no rules of the app's): every list the app writes must be read by it.
#include <expat.h>

#include <string>
#include <string_view>

namespace test {

// "" when expat reads aDocument as well-formed XML (in the encoding it declares), else why.
inline std::string ExpatProblem(std::string_view aDocument) {
  XML_Parser lParser = XML_ParserCreate(nullptr);
  std::string lProblem;
  if (XML_Parse(lParser, aDocument.data(), static_cast<int>(aDocument.size()), XML_TRUE) == XML_STATUS_ERROR) {
    lProblem = std::string(XML_ErrorString(XML_GetErrorCode(lParser))) + " at byte " +
               std::to_string(XML_GetCurrentByteIndex(lParser));
  }
  XML_ParserFree(lParser);
  return lProblem;
}

}  // namespace test
