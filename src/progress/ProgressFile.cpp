/*
 * Turns progress text into per-episode records and back. Read walks the parsed document from the
 * top and hands each entry under "episodes" to ReadEpisode; the first problem found ends the
 * reading, with its path in mError. Write goes the other way, using the same keys.
 */
#include "progress/ProgressFile.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

using nlohmann::json;

// aOut is filled in key by key, so after a false return it may hold part of the entry and has to
// be dropped, as Read does.
bool ReadEpisode(const json& aEntry, const std::string& aPath, EpisodeProgress& aOut, std::string& aError) {
  if (!aEntry.is_object()) {
    aError = aPath + ": expected an object";
    return false;
  }
  for (const auto& [lKey, lValue] : aEntry.items()) {
    const std::string lPath = aPath + "/" + lKey;
    if (lKey == "watched" || lKey == "won" || lKey == "passed") {
      if (!lValue.is_boolean()) {
        aError = lPath + ": expected true or false";
        return false;
      }
      (lKey == "watched" ? aOut.mWatched : lKey == "won" ? aOut.mWon : aOut.mPassed) = lValue.get<bool>();
    } else if (lKey == "best" || lKey == "of") {
      // The type is tested first because get would throw on a string, for instance; 4.0 is refused
      // too, being a float to the parser.
      if (!lValue.is_number_integer() || lValue.get<std::int64_t>() < 0 || lValue.get<std::int64_t>() > ProgressFile::kMaxQuestions) {
        aError = lPath + ": expected a whole number from 0 to " + std::to_string(ProgressFile::kMaxQuestions);
        return false;
      }
      (lKey == "best" ? aOut.mBest : aOut.mBestOf) = static_cast<int>(lValue.get<std::int64_t>());
    } else {
      aError = lPath + ": unknown key";
      return false;
    }
  }
  // Compared after the loop, since the keys come in alphabetical order: at "best", "of" is not
  // read yet. 9 of 8 is refused here.
  if (aOut.mBest > aOut.mBestOf) {
    aError = aPath + "/best: " + std::to_string(aOut.mBest) + " right of " + std::to_string(aOut.mBestOf) + " questions";
    return false;
  }
  return true;
}

}  // namespace

ProgressFile::ReadResult ProgressFile::Read(std::string_view aText) {
  ReadResult lResult;
  // With false as the last argument, bad text yields a discarded value instead of an exception.
  const json lDocument = json::parse(aText, nullptr, false);
  if (lDocument.is_discarded()) {
    lResult.mError = "not JSON";
    return lResult;
  }
  if (!lDocument.is_object()) {
    lResult.mError = "/: expected an object";
    return lResult;
  }
  // The keys come sorted, so "episodes" is read before "version" is checked: mEpisodes may be
  // filled although mOk is false.
  for (const auto& [lKey, lValue] : lDocument.items()) {
    if (lKey == "version") {
      if (!lValue.is_number_integer() || lValue.get<std::int64_t>() != kVersion) {
        lResult.mError = "/version: expected " + std::to_string(kVersion);
        return lResult;
      }
    } else if (lKey == "episodes") {
      if (!lValue.is_object()) {
        lResult.mError = "/episodes: expected an object";
        return lResult;
      }
      for (const auto& [lId, lEntry] : lValue.items()) {
        EpisodeProgress lEpisode;
        if (lId.empty()) {
          lResult.mError = "/episodes: an episode without an id";
          return lResult;
        }
        if (!ReadEpisode(lEntry, "/episodes/" + lId, lEpisode, lResult.mError)) return lResult;
        lResult.mEpisodes[lId] = lEpisode;
      }
    } else {
      lResult.mError = "/" + lKey + ": unknown key";
      return lResult;
    }
  }
  // The version is required, while a document without "episodes" passes and gives no episodes.
  if (!lDocument.contains("version")) {
    lResult.mError = "/version: missing";
    return lResult;
  }
  lResult.mOk = true;
  return lResult;
}

std::string ProgressFile::Write(const ProgressByEpisode& aEpisodes) {
  json lEpisodes = json::object();
  for (const auto& [lId, lEpisode] : aEpisodes) {
    if (lEpisode.IsEmpty()) continue;
    json lEntry = {{"watched", lEpisode.mWatched}, {"won", lEpisode.mWon}, {"passed", lEpisode.mPassed}};
    // A negative mBest stands for no score; both keys are then left out, as Read would refuse a
    // negative number.
    if (lEpisode.mBest >= 0) {
      lEntry["best"] = lEpisode.mBest;
      lEntry["of"] = lEpisode.mBestOf;
    }
    lEpisodes[lId] = std::move(lEntry);
  }
  return json{{"version", kVersion}, {"episodes", std::move(lEpisodes)}}.dump(1) + "\n";
}

}  // namespace app
