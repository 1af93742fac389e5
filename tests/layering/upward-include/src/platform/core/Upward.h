#pragma once
// A deliberate upward include: the layering check must refuse this tree.
#include "platform/ui/Image.h"
