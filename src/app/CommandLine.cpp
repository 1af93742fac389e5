#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {
bool ParseLong(const std::string& aText, long& aOut) {
  const char* lEnd = aText.data() + aText.size();
  auto [lPtr, lError] = std::from_chars(aText.data(), lEnd, aOut);
  return lError == std::errc() && lPtr == lEnd;
}
bool ParseDouble(const std::string& aText, double& aOut) {
  const char* lEnd = aText.data() + aText.size();
  auto [lPtr, lError] = std::from_chars(aText.data(), lEnd, aOut);
  return lError == std::errc() && lPtr == lEnd && std::isfinite(aOut);
}
}  // namespace

std::string CommandLine::Usage() {
  return "usage: moneytales [--headless] [--scene FILE] [--frames N] [--dt SECONDS] [--content DIR] [--seed N]\n"
         "       moneytales --check-scene FILE [--content DIR]\n";
}

bool CommandLine::Parse(const std::vector<std::string>& aArgs, CommandLine& aOut, std::string& aError) {
  for (std::size_t lIndex = 0; lIndex < aArgs.size(); ++lIndex) {
    const std::string& lFlag = aArgs[lIndex];
    auto lValue = [&](std::string& aValue) {
      if (lIndex + 1 >= aArgs.size()) {
        aError = lFlag + " needs a value";
        return false;
      }
      aValue = aArgs[++lIndex];
      return true;
    };
    std::string lText;
    if (lFlag == "--headless") {
      aOut.mHeadless = true;
    } else if (lFlag == "--help" || lFlag == "-h") {
      aOut.mHelp = true;
    } else if (lFlag == "--check-scene") {
      if (!lValue(lText)) return false;
      aOut.mCheckScene = lText;
    } else if (lFlag == "--scene") {
      if (!lValue(lText)) return false;
      aOut.mScene = lText;
    } else if (lFlag == "--content") {
      if (!lValue(lText)) return false;
      aOut.mContent = lText;
    } else if (lFlag == "--frames") {
      if (!lValue(lText)) return false;
      if (!ParseLong(lText, aOut.mFrames) || aOut.mFrames < 0) {
        aError = "--frames expects a whole number of frames, 0 or more, not \"" + lText + "\"";
        return false;
      }
    } else if (lFlag == "--dt") {
      if (!lValue(lText)) return false;
      if (!ParseDouble(lText, aOut.mStep) || aOut.mStep <= 0.0 || aOut.mStep > 10.0) {
        aError = "--dt expects seconds per frame above 0 and at most 10, not \"" + lText + "\"";
        return false;
      }
    } else if (lFlag == "--seed") {
      if (!lValue(lText)) return false;
      long lSeed = 0;
      if (!ParseLong(lText, lSeed) || lSeed < 0) {
        aError = "--seed expects a whole number, 0 or more, not \"" + lText + "\"";
        return false;
      }
      aOut.mSeed = static_cast<unsigned long long>(lSeed);
    } else {
      aError = "unknown option \"" + lFlag + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace app
