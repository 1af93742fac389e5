#pragma once

#include <string>
#include <string_view>

namespace app {

// How a text a child reads is found among the voice files. The app and the voice generator
// (scripts/make-voices, fed by `moneytales --list-texts`) both take the file from here, so there is
// one rule for the key.
class VoiceKey {
public:
  // The words a voice says for aText: pictures (emoji and their joiners), currency signs and other
  // symbols and a web address's "https://" are dropped, runs of white space become one space, the
  // ends are trimmed. Empty when
  // nothing is left to say ("▶️", "🏠").
  static std::string SpokenForm(std::string_view aText);
  // The key of a spoken form: sixteen hex digits of a hash of the voice's settings and the words,
  // so that the same words always give the same file and changed words a new one.
  static std::string Key(std::string_view aSpokenForm);
  // The voice file of aText under the content folder ("voices/0f3a….ogg"); empty when nothing is
  // said.
  static std::string File(std::string_view aText);

  // Folder of the voice files under the content folder.
  static constexpr const char* kFolder = "voices";
  // espeak-ng's voice, its words a minute (a young listener's pace) and the Vorbis quality (-1 to
  // 10) of the files: part of every key, so a change remakes every file.
  static constexpr const char* kVoice = "en-gb+f3";
  static constexpr int kWordsPerMinute = 135;
  static constexpr int kQuality = 0;
};

}  // namespace app
