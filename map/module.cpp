// The map module's one entry.
#include "map/module.h"

#include "base/moduleentry.h"
#include "map/layout.h"

namespace {

const vemo::MapModule kInterface{&vemo::LayOutSceneMap};

}  // namespace

VEMO_DEFINE_MODULE_ENTRY(vemo::MapModule, kInterface)
