/*
 * Keeps the process-wide tables that lead from an asset class to the code that loads it: one
 * loader and display name per class, and a separate list of scheme loaders for assets that are
 * named. Lookups hand out pointers into these tables, so FindNamed's result holds only until the
 * next RegisterNamed, which may move the list.
 */
#include "platform/scene/Asset.h"

#include <unordered_map>
#include <vector>

namespace platform {
namespace {
struct Entry {
  std::string mName;
  AssetLoaders::Loader mLoader;
};
std::unordered_map<std::type_index, Entry>& Loaders() {
  // Built on first use, so static initialisers in other source files can register in whatever
  // order they run.
  static std::unordered_map<std::type_index, Entry> lLoaders;
  return lLoaders;
}
struct NamedEntry {
  std::type_index mType;
  std::string mScheme;
  AssetLoaders::NamedLoader mLoader;
};
std::vector<NamedEntry>& NamedLoaders() {
  static std::vector<NamedEntry> lLoaders;
  return lLoaders;
}
}  // namespace

void AssetLoaders::Register(std::type_index aType, std::string aName, Loader aLoader) {
  Loaders()[aType] = Entry{std::move(aName), std::move(aLoader)};
}

const AssetLoaders::Loader* AssetLoaders::Find(std::type_index aType) {
  auto lIt = Loaders().find(aType);
  return lIt == Loaders().end() ? nullptr : &lIt->second.mLoader;
}

void AssetLoaders::RegisterNamed(std::type_index aType, std::string aScheme, NamedLoader aLoader) {
  NamedLoaders().push_back(NamedEntry{aType, std::move(aScheme), std::move(aLoader)});
}

const AssetLoaders::NamedLoader* AssetLoaders::FindNamed(std::type_index aType, std::string_view aFile, std::string_view& aName) {
  for (const NamedEntry& lEntry : NamedLoaders()) {
    // The size test comes first to keep the colon's index in range: with scheme "emoji", "emoji:🏦"
    // has its colon at 5.
    if (lEntry.mType != aType || aFile.size() <= lEntry.mScheme.size() || aFile[lEntry.mScheme.size()] != ':' ||
        aFile.substr(0, lEntry.mScheme.size()) != lEntry.mScheme) {
      continue;
    }
    aName = aFile.substr(lEntry.mScheme.size() + 1);
    return &lEntry.mLoader;
  }
  return nullptr;
}

std::string AssetLoaders::NameOf(std::type_index aType) {
  auto lIt = Loaders().find(aType);
  return lIt == Loaders().end() ? std::string("asset") : lIt->second.mName;
}

}  // namespace platform
