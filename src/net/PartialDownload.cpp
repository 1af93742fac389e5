/*
 * Keeps the on-disk state of a resumable download as two files beside the target, one with the
 * bytes and one with a JSON description of them. ResumableBytes joins PartSize, ReadInfo and
 * Validator to decide whether an attempt may continue. Complete turns the partial into the target,
 * while Discard and DiscardInfo give it up. Nothing is cached: the methods are static and work out
 * both paths from the target on each call, so the file system is the only shared state.
 */
#include "net/PartialDownload.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "platform/core/Files.h"

namespace app {
namespace {

constexpr std::string_view kPartSuffix = ".part";
constexpr std::string_view kInfoSuffix = ".part.info";
// An info is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kMaxInfoBytes = 64 * 1024;

// Appends to the name itself, where operator/ would make a child path: "a.mp4" becomes
// "a.mp4.part".
std::filesystem::path WithSuffix(const std::filesystem::path& aTarget, std::string_view aSuffix) {
  std::filesystem::path lPath = aTarget;
  lPath += std::string(aSuffix);
  return lPath;
}

}  // namespace

std::string PartialDownload::Info::Validator() const {
  if (!mETag.empty() && !mETag.starts_with("W/")) return mETag;
  return mLastModified;
}

std::filesystem::path PartialDownload::PartPath(const std::filesystem::path& aTarget) { return WithSuffix(aTarget, kPartSuffix); }

std::filesystem::path PartialDownload::InfoPath(const std::filesystem::path& aTarget) { return WithSuffix(aTarget, kInfoSuffix); }

// The strict size test refuses a bare ".part", which would leave no target name. Both suffixes are
// needed, as "a.mp4.part.info" does not end in ".part".
bool PartialDownload::IsPartName(std::string_view aFileName) {
  return (aFileName.size() > kPartSuffix.size() && aFileName.ends_with(kPartSuffix)) ||
         (aFileName.size() > kInfoSuffix.size() && aFileName.ends_with(kInfoSuffix));
}

bool PartialDownload::ReadInfo(const std::filesystem::path& aTarget, Info& aInfo) {
  std::string lText;
  std::string lError;
  if (!platform::Files::ReadDataFile(InfoPath(aTarget), lText, lError, kMaxInfoBytes)) return false;
  // With exceptions off, a syntax error gives a discarded value, which is not an object, so the
  // next test covers malformed text too.
  const nlohmann::json lJson = nlohmann::json::parse(lText, nullptr, false);
  if (!lJson.is_object()) return false;
  // Filled apart from aInfo, so that a failure halfway leaves the caller's info as it was.
  Info lInfo;
  auto lTextOf = [&](const char* aKey, std::string& aOut) {
    const auto lIt = lJson.find(aKey);
    if (lIt == lJson.end() || !lIt->is_string()) return false;
    aOut = lIt->get<std::string>();
    return true;
  };
  const auto lVersion = lJson.find("version");
  if (!lTextOf("url", lInfo.mUrl) || !lTextOf("episode", lInfo.mEpisodeId) || !lTextOf("etag", lInfo.mETag) ||
      !lTextOf("lastModified", lInfo.mLastModified) || lVersion == lJson.end() || !lVersion->is_number_integer()) {
    return false;
  }
  // Read as 64 bits and checked before narrowing; otherwise 4294967297 would wrap to 1 and could
  // match a version it is not.
  const std::int64_t lNumber = lVersion->get<std::int64_t>();
  if (lNumber < INT32_MIN || lNumber > INT32_MAX) return false;
  lInfo.mVersion = static_cast<std::int32_t>(lNumber);
  // Infos written before the length was kept have none: their partial is described, not resumable.
  if (const auto lTotal = lJson.find("total"); lTotal != lJson.end()) {
    if (!lTotal->is_number_integer()) return false;
    // Any negative length becomes -1, the one value for unknown.
    lInfo.mTotal = std::max<std::int64_t>(lTotal->get<std::int64_t>(), -1);
  }
  aInfo = std::move(lInfo);
  return true;
}

bool PartialDownload::WriteInfo(const std::filesystem::path& aTarget, const Info& aInfo, std::string& aError) {
  const nlohmann::json lJson = {{"url", aInfo.mUrl},   {"episode", aInfo.mEpisodeId},        {"version", aInfo.mVersion},
                                {"etag", aInfo.mETag}, {"lastModified", aInfo.mLastModified}, {"total", aInfo.mTotal}};
  // Texts that are not UTF-8 are written with replacement characters rather than refused.
  return platform::Files::WriteAllText(InfoPath(aTarget), lJson.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                                       aError);
}

std::int64_t PartialDownload::PartSize(const std::filesystem::path& aTarget) {
  std::error_code lError;
  const std::filesystem::path lPart = PartPath(aTarget);
  // A link in the part's place is no part: it is never measured, resumed or renamed into place.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(lPart, lError))) return -1;
  const std::uintmax_t lSize = std::filesystem::file_size(lPart, lError);
  // On failure file_size returns the largest unsigned value, so the error decides the result and
  // not the number.
  return lError ? -1 : static_cast<std::int64_t>(lSize);
}

// An empty partial counts as nothing to resume. aInfo may be filled even when the result is 0,
// because it is read before the address, version, validator and length are checked; only a
// positive result vouches for it. The episode is not compared.
std::int64_t PartialDownload::ResumableBytes(const std::filesystem::path& aTarget, const std::string& aUrl, std::int32_t aVersion,
                                             Info& aInfo) {
  const std::int64_t lSize = PartSize(aTarget);
  if (lSize <= 0 || !ReadInfo(aTarget, aInfo)) return 0;
  if (aInfo.mUrl != aUrl || aInfo.mVersion != aVersion || aInfo.Validator().empty() || aInfo.mTotal <= 0) return 0;
  return lSize;
}

bool PartialDownload::DiscardInfo(const std::filesystem::path& aTarget, std::string& aError) {
  std::error_code lError;
  // Removing a file that does not exist sets no error, so an absent info counts as success.
  std::filesystem::remove(InfoPath(aTarget), lError);
  if (!lError) return true;
  aError = "cannot delete " + InfoPath(aTarget).string() + ": " + lError.message();
  return false;
}

bool PartialDownload::Discard(const std::filesystem::path& aTarget, std::string& aError) {
  bool lOk = true;
  // The info goes first: if the partial then cannot be deleted, it is left without a description
  // and is not resumed. A failure does not end the loop, so both removals are tried and aError
  // keeps the last failure.
  for (const std::filesystem::path& lPath : {InfoPath(aTarget), PartPath(aTarget)}) {
    std::error_code lError;
    std::filesystem::remove(lPath, lError);
    if (lError) {
      aError = "cannot delete " + lPath.string() + ": " + lError.message();
      lOk = false;
    }
  }
  return lOk;
}

bool PartialDownload::Complete(const std::filesystem::path& aTarget, std::string& aError) {
  std::error_code lError;
  // The rename comes before the info is removed, so a failure here leaves both files in place and
  // the partial can still be described.
  std::filesystem::rename(PartPath(aTarget), aTarget, lError);
  if (lError) {
    aError = "cannot rename " + PartPath(aTarget).string() + " to " + aTarget.string() + ": " + lError.message();
    return false;
  }
  platform::Files::SyncFolder(aTarget.parent_path());
  // An info left behind by a crash here describes no partial: it is never resumed and goes with the
  // next discard.
  std::filesystem::remove(InfoPath(aTarget), lError);
  // The target is in place by now, so a failure to remove the info does not change the result.
  return true;
}

std::vector<std::filesystem::path> PartialDownload::TargetsIn(const std::filesystem::path& aFolder) {
  // A set, because a target usually has both files: "a.mp4.part" and "a.mp4.part.info" both give
  // "a.mp4", which is returned once. It also supplies the order.
  std::set<std::filesystem::path> lTargets;
  std::error_code lError;
  std::filesystem::directory_iterator lIt(aFolder, lError);
  // A folder that is missing or cannot be opened gives an empty list, not an error.
  if (lError) return {};
  for (const std::filesystem::directory_entry& lEntry : lIt) {
    const std::string lName = lEntry.path().filename().string();
    for (const std::string_view lSuffix : {kInfoSuffix, kPartSuffix}) {
      if (lName.size() > lSuffix.size() && lName.ends_with(lSuffix)) {
        lTargets.insert(aFolder / lName.substr(0, lName.size() - lSuffix.size()));
        break;
      }
    }
  }
  return {lTargets.begin(), lTargets.end()};
}

}  // namespace app
