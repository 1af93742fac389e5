/*
 * Prepares the files an app run starts from: a data folder that already holds an episode's video,
 * or a copy of the content with a short clip for E01. Failed copies throw, so a test stops there.
 */
#include "support/Device.h"

#include <fstream>

namespace test {

std::filesystem::path PutVideoOnDevice(const std::filesystem::path& aData, const std::string& aEpisode,
                                       const std::filesystem::path& aVideo) {
  const std::filesystem::path lVideo = aData / "data" / (aEpisode + ".mp4");
  std::filesystem::create_directories(lVideo.parent_path());
  std::filesystem::copy_file(aVideo, lVideo, std::filesystem::copy_options::overwrite_existing);
  // The list is written anew on each call, so it names only the episode put there last.
  std::ofstream(aData / "videos_local.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<videolist><videos><video><id>" << aEpisode << "</id><url>"
      << lVideo.string() << "</url><version>1</version><size>1</size></video></videos></videolist>\n";
  return lVideo;
}

std::filesystem::path ContentWithEpisodeClip(const std::filesystem::path& aFolder) {
  const std::filesystem::path lContent = aFolder / "content";
  std::filesystem::create_directories(lContent);
  for (const auto& lEntry : std::filesystem::directory_iterator(MT_CONTENT_DIR)) {
    // Left out so that E01.mp4 becomes the folder's only clip. The copies do not overwrite, so
    // aFolder must not hold an earlier one.
    if (lEntry.path().filename() == "videos") continue;
    std::filesystem::copy(lEntry.path(), lContent / lEntry.path().filename(), std::filesystem::copy_options::recursive);
  }
  std::filesystem::create_directories(lContent / "videos");
  std::filesystem::copy_file(EpisodeClip(), lContent / "videos" / "E01.mp4");
  return lContent;
}

}  // namespace test
