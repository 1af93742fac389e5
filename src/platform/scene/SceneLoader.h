#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/LoadedScene.h"
#include "platform/core/SceneObject.h"

namespace platform {

// Reads scene files. A scene file is a JSON object:
//   "templates": { "Name": <object>, ... }   reusable object trees (optional)
//   "objects":   [ <object>, ... ]           the roots of the scene
// An <object> is
//   { "name": "Button", "active": true, "tag": "Player",
//     "components": [ { "type": "Image", "enabled": true, "mColor": "#ff8800" }, ... ],
//     "children": [ <object>, ... ] }
// or an instance of a template, by name or by file (a path ending in .json, under the content folder):
//   { "template": "Coin", "name": "Coin 1", "active": false,
//     "overrides": { "": { "Image": { "mFillAmount": 0.5 } }, "Body": { "active": false } },
//     "components": [ ... ], "children": [ ... ] }
// Overrides are keyed by the path of an object inside the template ("" for its root); inside, "name",
// "active" and "tag" set the object and every other key is a component type with field values.
// Field values: numbers, strings, true/false, lists [...], records {...}, enums by name or number,
// references by path ("/Root/Child" from the scene's roots, "Child", ".", "..", "../Sibling", with an
// optional ":Type" or ":Type#N" naming a component), assets by file name under the content folder,
// templates by name, and scene events [ { "target": "/Main", "component": "Main",
// "operation": "ShowLibrary", "argument": ... } ].
// File names (assets, template files) are relative to the content folder and may not lead out of
// it, by "..", an absolute path or a symbolic link. A key given twice in one object, a number beyond
// a double and a scene that expands to more than 100,000 objects are errors too.
class SceneLoader {
public:
  explicit SceneLoader(std::filesystem::path aContentFolder);

  LoadedScene LoadFile(const std::filesystem::path& aFile);
  LoadedScene LoadText(std::string_view aText, std::string aFileName);

private:
  std::filesystem::path mContentFolder;
};

}  // namespace platform
