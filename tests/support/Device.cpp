/*
 * Fakes a finished download by copying a video into the data folder and writing the list that
 * names it.
 */
#include "support/Device.h"

#include <fstream>

namespace test {

std::filesystem::path PutVideoOnDevice(const std::filesystem::path& aData, const std::string& aEpisode,
                                       const std::filesystem::path& aVideo) {
  const std::filesystem::path lVideo = aData / "data" / (aEpisode + ".mp4");
  std::filesystem::create_directories(lVideo.parent_path());
  std::filesystem::copy_file(aVideo, lVideo, std::filesystem::copy_options::overwrite_existing);
  // Opening the stream truncates the list, so after several calls only the last episode is listed.
  std::ofstream(aData / "videos_local.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<videolist><videos><video><id>" << aEpisode << "</id><url>"
      << lVideo.string() << "</url><version>1</version><size>1</size></video></videos></videolist>\n";
  return lVideo;
}

}  // namespace test
