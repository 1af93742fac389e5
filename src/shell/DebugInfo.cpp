/*
 * Copies live state into text labels. OnFrame reads the connection, the download queue and the
 * catalogue flags anew each frame, while the three download methods write their labels only when
 * called. All of them go through Show, which skips a label that is not linked, so a panel may
 * carry just some of them.
 */
#include "shell/DebugInfo.h"

#include <array>
#include <charconv>
#include <string_view>

#include "catalogue/Library.h"
#include "net/Data.h"
#include "net/DownloadResponse.h"
#include "platform/device/Device.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

const char* TrueFalse(bool aValue) { return aValue ? "True" : "False"; }

void Show(const platform::Ref<platform::Text>& aLabel, std::string aText) {
  if (aLabel) aLabel->SetText(std::move(aText));
}

std::string_view ReachabilityName(platform::NetworkReachability aReachability) {
  switch (aReachability) {
    case platform::NetworkReachability::NotReachable: return "Not reachable";
    case platform::NetworkReachability::ReachableViaCarrierDataNetwork: return "Carrier data";
    case platform::NetworkReachability::ReachableViaLocalAreaNetwork: return "Local area network";
  }
  // Reached by a value that none of the cases names.
  return "?";
}

}  // namespace

void DebugInfo::OnCreate() {
  if (!Instance) Instance.Reset(this);
}

void DebugInfo::OnFrame() {
  // While Data or Library has no instance, the labels fed from it keep the text they had.
  if (Data::Instance) Show(mTextConnected, TrueFalse(Data::Instance->mIsConnected));
  Show(mTextReachability, std::string(ReachabilityName(platform::Services::Get<platform::Device>(*GetEngine()).Reachability())));
  if (Data::Instance) Show(mTextDownloadQueueSize, std::to_string(Data::Instance->mDownloadQueue.size()));
  if (Library::Instance) {
    Show(mTextOnlineUpdated, TrueFalse(Library::Instance->mOnlineListLoaded));
    Show(mTextEpisodesUpdating, TrueFalse(Library::Instance->mEpisodesUpdating));
    Show(mTextEpisodesUpdated, TrueFalse(Library::Instance->mEpisodesUpdated));
  }
}

void DebugInfo::OnDownloadProgress(float aValue) {
  // The shortest text that reads back as the same float: 0.5, 1, 0.33333334.
  std::array<char, 32> lBuffer{};
  const auto lEnd = std::to_chars(lBuffer.data(), lBuffer.data() + lBuffer.size(), aValue).ptr;
  // to_chars writes no closing zero, so the end pointer it returns bounds the text. The 32
  // characters are more than the shortest form of any float needs.
  Show(mTextDownloadProgress, std::string(lBuffer.data(), lEnd));
}

void DebugInfo::OnDownloadFinished(const DownloadResponse& aResponse) {
  // A successful response with the text "done" shows as "True(done)".
  Show(mTextDownloadResult, std::string(TrueFalse(aResponse.mSuccess)) + "(" + aResponse.mText + ")");
}

void DebugInfo::SetDownloadUrl(const std::string& aUrl) { Show(mTextDownloadUrl, aUrl); }

void DebugInfo::Describe(platform::TypeBuilder<DebugInfo>& aType) {
  MT_FIELD(aType, mTextConnected);
  MT_FIELD(aType, mTextReachability);
  MT_FIELD(aType, mTextDownloadQueueSize);
  MT_FIELD(aType, mTextDownloadUrl);
  MT_FIELD(aType, mTextDownloadProgress);
  MT_FIELD(aType, mTextDownloadResult);
  MT_FIELD(aType, mTextOnlineUpdated);
  MT_FIELD(aType, mTextEpisodesUpdating);
  MT_FIELD(aType, mTextEpisodesUpdated);
}

MT_COMPONENT(DebugInfo)

}  // namespace app
