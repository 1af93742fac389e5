/*
 * Turns values, references and component fields into JSON text by appending to a string that the
 * caller owns. ObjectLine goes through an object's components and calls AppendFields, which runs
 * the write callback stored with a field and joins the results. No state is kept between calls, so
 * pieces can be chained in order, and a missing target becomes null rather than an error.
 */
#include "platform/scene/SceneText.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Asset.h"

namespace platform::scene_text {

void AppendString(std::string& aOut, std::string_view aText) {
  aOut += nlohmann::json(std::string(aText)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// Kept generic so that a float is formatted as a float: 0.1f gives 0.1, while widening it to
// double first would give 0.10000000149011612.
template <class F>
void AppendShortest(std::string& aOut, F aValue) {
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(aValue)) {
    aOut += "null";
    return;
  }
  char lBuffer[64];
  // Without a format argument, to_chars writes the fewest digits that read back to the same value.
  // A whole number loses its point, so 2.0 becomes 2.
  auto [lEnd, lError] = std::to_chars(lBuffer, lBuffer + sizeof lBuffer, aValue);
  aOut.append(lBuffer, lError == std::errc() ? lEnd : lBuffer);
}
}  // namespace

void AppendNumber(std::string& aOut, double aValue) { AppendShortest(aOut, aValue); }
void AppendNumber(std::string& aOut, float aValue) { AppendShortest(aOut, aValue); }
void AppendInteger(std::string& aOut, std::int64_t aValue) { aOut += std::to_string(aValue); }
void AppendBool(std::string& aOut, bool aValue) { aOut += aValue ? "true" : "false"; }

void AppendReference(std::string& aOut, const SceneObject* aObject) {
  if (aObject == nullptr) {
    aOut += "null";
    return;
  }
  AppendString(aOut, aObject->Path());
}

void AppendReference(std::string& aOut, const Component* aComponent) {
  if (aComponent == nullptr) {
    aOut += "null";
    return;
  }
  const SceneObject& lObject = aComponent->GetObject();
  int lBefore = 0;
  // Counts the components of the same type name that stand before this one. With Image, Text,
  // Image, the first Image gets no suffix and the last gets "#1", so numbering starts at zero.
  for (std::size_t lIndex = 0; lIndex < lObject.ComponentCount(); ++lIndex) {
    const Component* lOther = lObject.GetComponentAt(lIndex);
    if (lOther == aComponent) break;
    if (lOther->TypeName() == aComponent->TypeName()) ++lBefore;
  }
  AppendString(aOut, lObject.Path() + ":" + aComponent->TypeName() + (lBefore > 0 ? "#" + std::to_string(lBefore) : ""));
}

void AppendArgument(std::string& aOut, const OperationArgument& aArgument) {
  std::visit(
      [&](const auto& aValue) {
        using V = std::decay_t<decltype(aValue)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          aOut += "null";
        } else if constexpr (std::is_same_v<V, bool>) {
          AppendBool(aOut, aValue);
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          AppendInteger(aOut, aValue);
        } else if constexpr (std::is_same_v<V, double>) {
          AppendNumber(aOut, aValue);
        } else if constexpr (std::is_same_v<V, std::string>) {
          AppendString(aOut, aValue);
        } else if constexpr (std::is_same_v<V, Ref<SceneObject>> || std::is_same_v<V, Ref<Component>>) {
          AppendReference(aOut, aValue.Get());
        } else {
          if (aValue) {
            AppendString(aOut, aValue->FileName());
          } else {
            aOut += "null";
          }
        }
      },
      aArgument);
}

void AppendFields(std::string& aOut, const TypeInfo& aType, const void* aObject) {
  aOut += '{';
  bool lFirst = true;
  for (const FieldInfo& lField : aType.Fields()) {
    // Skipped before the separator is written, so a field without a writer leaves no stray comma.
    if (!lField.mWrite) continue;
    if (!lFirst) aOut += ", ";
    lFirst = false;
    AppendString(aOut, lField.mName);
    aOut += ": ";
    lField.mWrite(aObject, aOut);
  }
  aOut += '}';
}

std::string ObjectLine(const SceneObject& aObject) {
  std::string lLine = aObject.Path();
  lLine += " [";
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    const Component* lComponent = aObject.GetComponentAt(lIndex);
    if (lIndex > 0) lLine += ", ";
    std::string lFields;
    // The pointer is passed as a Component*, the form from which the callbacks built by
    // TypeBuilder cast back.
    AppendFields(lFields, lComponent->GetType(), lComponent);
    lLine += "{\"type\": ";
    AppendString(lLine, lComponent->TypeName());
    if (!lComponent->IsEnabled()) lLine += ", \"enabled\": false";
    // Strips the outer braces to merge the fields into the component's own object: {"a": 1} has 8
    // characters, and the 6 from index 1 are kept. A length of 2 means "{}", where a comma would
    // dangle.
    if (lFields.size() > 2) lLine += ", " + lFields.substr(1, lFields.size() - 2);
    lLine += '}';
  }
  lLine += ']';
  return lLine;
}

}  // namespace platform::scene_text
