#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}  // namespace platform

namespace app {

struct DownloadResponse;

// The diagnostics panel: every frame its labels show the state of the connection monitor and the
// download queue (Data) and the catalogue's update flags (Library). It changes nothing. Whether it
// shows is the layout's business (DebugOverlay shows and hides it).
class DebugInfo : public platform::Component {
public:
  static inline platform::Ref<DebugInfo> Instance;

  platform::Ref<platform::Text> mTextConnected;
  platform::Ref<platform::Text> mTextReachability;
  platform::Ref<platform::Text> mTextDownloadQueueSize;
  platform::Ref<platform::Text> mTextDownloadUrl;
  platform::Ref<platform::Text> mTextDownloadProgress;
  platform::Ref<platform::Text> mTextDownloadResult;
  platform::Ref<platform::Text> mTextOnlineUpdated;
  platform::Ref<platform::Text> mTextEpisodesUpdating;
  platform::Ref<platform::Text> mTextEpisodesUpdated;

  void OnCreate() override;
  void OnFrame() override;

  // Shaped like Data's download events; nothing in the app calls them, so their labels keep the
  // layout's text unless a diagnostic does.
  void OnDownloadProgress(float aValue);
  void OnDownloadFinished(const DownloadResponse& aResponse);
  void SetDownloadUrl(const std::string& aUrl);

  static void Describe(platform::TypeBuilder<DebugInfo>& aType);
};

}  // namespace app
