#include "catalogue/VideoListXml.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <system_error>

#include "platform/core/Files.h"

namespace app {

namespace {

constexpr const char* kRoot = "videolist";
constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// Whitespace-only text is kept when it is an element's only content (<url>  </url> reads "  ").
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

std::string ErrnoText(int aError) { return std::generic_category().message(aError); }

bool IsXmlSpace(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r'; }

// A decimal 32-bit integer: optional surrounding whitespace, one optional sign, at least one digit.
bool ParseInt32(std::string_view aText, std::int32_t& aOut) {
  while (!aText.empty() && IsXmlSpace(aText.front())) aText.remove_prefix(1);
  while (!aText.empty() && IsXmlSpace(aText.back())) aText.remove_suffix(1);
  bool lNegative = false;
  if (!aText.empty() && (aText.front() == '+' || aText.front() == '-')) {
    lNegative = aText.front() == '-';
    aText.remove_prefix(1);
  }
  if (aText.empty()) return false;
  const std::int64_t lLimit = lNegative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
  std::int64_t lValue = 0;
  for (const char lChar : aText) {
    if (lChar < '0' || lChar > '9') return false;
    lValue = lValue * 10 + (lChar - '0');
    if (lValue > lLimit) return false;
  }
  aOut = static_cast<std::int32_t>(lNegative ? -lValue : lValue);
  return true;
}

// The element's own text: its text and CDATA children joined (comments and child elements skipped).
std::string TextOf(const pugi::xml_node& aElement) {
  std::string lText;
  for (const pugi::xml_node& lChild : aElement.children()) {
    if (lChild.type() == pugi::node_pcdata || lChild.type() == pugi::node_cdata) lText += lChild.value();
  }
  return lText;
}

// The default namespace in scope at aElement, given the one in scope at its parent.
std::string DefaultNamespaceAt(const pugi::xml_node& aElement, const std::string& aParentNamespace) {
  const pugi::xml_attribute lDeclaration = aElement.attribute("xmlns");
  return lDeclaration ? std::string(lDeclaration.value()) : aParentNamespace;
}

// aElement is <aName> in no namespace (no prefix, no default namespace in scope).
bool IsPlainElement(const pugi::xml_node& aElement, const char* aName, const std::string& aNamespace) {
  return aElement.type() == pugi::node_element && std::strcmp(aElement.name(), aName) == 0 && aNamespace.empty();
}

bool ReadNumber(const pugi::xml_node& aElement, const char* aName, std::size_t aEntry, std::int32_t& aOut,
                std::string& aError) {
  const std::string lText = TextOf(aElement);
  if (ParseInt32(lText, aOut)) return true;
  aError = "video " + std::to_string(aEntry) + ": the " + aName + " \"" + lText + "\" is not a 32-bit integer";
  return false;
}

bool ReadVideo(const pugi::xml_node& aVideo, const std::string& aNamespace, std::size_t aEntry, VideoData& aOut,
               std::string& aError) {
  for (const pugi::xml_node& lChild : aVideo.children()) {
    if (lChild.type() != pugi::node_element) continue;
    const std::string lNamespace = DefaultNamespaceAt(lChild, aNamespace);
    if (IsPlainElement(lChild, "id", lNamespace)) {
      aOut.id = TextOf(lChild);
    } else if (IsPlainElement(lChild, "url", lNamespace)) {
      aOut.url = TextOf(lChild);
    } else if (IsPlainElement(lChild, "version", lNamespace)) {
      if (!ReadNumber(lChild, "version", aEntry, aOut.version, aError)) return false;
    } else if (IsPlainElement(lChild, "size", lNamespace)) {
      if (!ReadNumber(lChild, "size", aEntry, aOut.size, aError)) return false;
    }
  }
  return true;
}

// Collects the document in a string.
class StringWriter : public pugi::xml_writer {
public:
  explicit StringWriter(std::string& aOut) : mOut(aOut) {}
  void write(const void* aData, std::size_t aSize) override { mOut.append(static_cast<const char*>(aData), aSize); }

private:
  std::string& mOut;
};

void AppendText(pugi::xml_node& aParent, const char* aName, const std::string& aText) {
  pugi::xml_node lElement = aParent.append_child(aName);
  if (!aText.empty()) lElement.text().set(aText.c_str());
}

}  // namespace

VideoListXml::ReadResult VideoListXml::Read(std::string_view aDocument) {
  ReadResult lResult;
  pugi::xml_document lDocument;
  const pugi::xml_parse_result lParsed =
      lDocument.load_buffer(aDocument.data(), aDocument.size(), kParseOptions, pugi::encoding_auto);
  if (!lParsed) {
    lResult.mError = std::string("not well-formed XML: ") + lParsed.description() + " at byte " +
                     std::to_string(lParsed.offset);
    return lResult;
  }
  pugi::xml_node lRoot;
  for (const pugi::xml_node& lChild : lDocument.children()) {
    if (lChild.type() != pugi::node_element) continue;
    if (lRoot) {
      lResult.mError = "not well-formed XML: more than one root element";
      return lResult;
    }
    lRoot = lChild;
  }
  if (!lRoot) {
    lResult.mError = "not well-formed XML: no root element";
    return lResult;
  }
  const std::string lRootNamespace = DefaultNamespaceAt(lRoot, "");
  if (std::strcmp(lRoot.name(), kRoot) != 0) {
    lResult.mError = std::string("the root element is <") + lRoot.name() + ">, not <" + kRoot + ">";
    return lResult;
  }
  if (!lRootNamespace.empty()) {
    lResult.mError = std::string("the root element <") + kRoot + "> is in the namespace \"" + lRootNamespace +
                     "\" instead of in none";
    return lResult;
  }
  std::size_t lEntry = 0;
  for (const pugi::xml_node& lVideos : lRoot.children()) {
    const std::string lVideosNamespace = DefaultNamespaceAt(lVideos, lRootNamespace);
    if (!IsPlainElement(lVideos, "videos", lVideosNamespace)) continue;
    for (const pugi::xml_node& lVideo : lVideos.children()) {
      const std::string lVideoNamespace = DefaultNamespaceAt(lVideo, lVideosNamespace);
      if (!IsPlainElement(lVideo, "video", lVideoNamespace)) continue;
      VideoData lData;
      if (!ReadVideo(lVideo, lVideoNamespace, ++lEntry, lData, lResult.mError)) return lResult;
      lResult.mList.videos.push_back(std::move(lData));
    }
  }
  lResult.mOk = true;
  return lResult;
}

VideoListXml::ReadResult VideoListXml::ReadFile(const std::filesystem::path& aFile) {
  ReadResult lResult;
  const int lFile = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (lFile < 0) {
    lResult.mError = "cannot open it: " + ErrnoText(errno);
    return lResult;
  }
  std::string lBytes;
  char lBuffer[16384];
  for (;;) {
    const ssize_t lRead = ::read(lFile, lBuffer, sizeof(lBuffer));
    if (lRead < 0) {
      if (errno == EINTR) continue;
      lResult.mError = "cannot read it: " + ErrnoText(errno);
      ::close(lFile);
      return lResult;
    }
    if (lRead == 0) break;
    if (lBytes.size() + static_cast<std::size_t>(lRead) > kMaxFileBytes) {
      lResult.mError = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
      ::close(lFile);
      return lResult;
    }
    lBytes.append(lBuffer, static_cast<std::size_t>(lRead));
  }
  ::close(lFile);
  return Read(lBytes);
}

std::string VideoListXml::Write(const VideoList& aList) {
  pugi::xml_document lDocument;
  pugi::xml_node lDeclaration = lDocument.append_child(pugi::node_declaration);
  lDeclaration.append_attribute("version") = "1.0";
  lDeclaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node lRoot = lDocument.append_child(kRoot);
  lRoot.append_attribute("xmlns:xsi") = kSchemaInstanceNamespace;
  lRoot.append_attribute("xmlns:xsd") = kSchemaNamespace;
  pugi::xml_node lVideos = lRoot.append_child("videos");
  for (const VideoData& lData : aList.videos) {
    pugi::xml_node lVideo = lVideos.append_child("video");
    AppendText(lVideo, "id", lData.id);
    AppendText(lVideo, "url", lData.url);
    AppendText(lVideo, "version", std::to_string(lData.version));
    AppendText(lVideo, "size", std::to_string(lData.size));
  }
  std::string lBytes;
  StringWriter lWriter(lBytes);
  lDocument.save(lWriter, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
  return lBytes;
}

bool VideoListXml::WriteFile(const VideoList& aList, const std::filesystem::path& aFile, std::string& aError) {
  return platform::Files::WriteAllText(aFile, Write(aList), aError);
}

}  // namespace app
