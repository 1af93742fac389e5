#include "platform/scene/Asset.h"

#include <unordered_map>

namespace platform {
namespace {
struct Entry {
  std::string mName;
  AssetLoaders::Loader mLoader;
};
std::unordered_map<std::type_index, Entry>& Loaders() {
  static std::unordered_map<std::type_index, Entry> lLoaders;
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

std::string AssetLoaders::NameOf(std::type_index aType) {
  auto lIt = Loaders().find(aType);
  return lIt == Loaders().end() ? std::string("asset") : lIt->second.mName;
}

}  // namespace platform
