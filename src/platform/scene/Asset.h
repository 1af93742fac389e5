#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

// A file-backed resource referenced by scene files by file name (sprites, sounds, videos…).
// Asset classes declare `static constexpr const char* kAssetName` and register a loader.
class Asset {
public:
  virtual ~Asset() = default;
  // The file it came from, as written in the scene ("sounds/click.wav"), and its full path.
  const std::string& FileName() const { return mFileName; }
  const std::filesystem::path& FullPath() const { return mFullPath; }
  void SetSource(std::string aFileName, std::filesystem::path aFullPath) {
    mFileName = std::move(aFileName);
    mFullPath = std::move(aFullPath);
  }

private:
  std::string mFileName;
  std::filesystem::path mFullPath;
};

// Loaders by asset class. A loader returns null and fills aError when the file cannot be used.
class AssetLoaders {
public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& aFile, std::string& aError)>;
  static void Register(std::type_index aType, std::string aName, Loader aLoader);
  static const Loader* Find(std::type_index aType);
  // Assets that are named rather than read from a file: "emoji:🏦" names the emoji picture of the
  // sprite class. A named loader gets what follows "<scheme>:".
  using NamedLoader = std::function<std::shared_ptr<Asset>(std::string_view aName, std::string& aError)>;
  static void RegisterNamed(std::type_index aType, std::string aScheme, NamedLoader aLoader);
  // The loader of aFile's scheme for aType, and in aName what follows the scheme; null for a file.
  static const NamedLoader* FindNamed(std::type_index aType, std::string_view aFile, std::string_view& aName);
  static std::string NameOf(std::type_index aType);
};

}  // namespace platform
