// The one entry that each of the editor's modules (shared objects of ours, opened by
// platform/module.h on first use) exports: given the interface version its caller was built
// with, it returns its interface, or nullptr when it was built with another.
#pragma once

#define VEMO_MODULE_ENTRY vemo_module_entry
#define VEMO_MODULE_ENTRY_NAME "vemo_module_entry"
#define VEMO_DEFINE_MODULE_ENTRY(Interface, instance)                                            \
  extern "C" __attribute__((visibility("default"))) const void* VEMO_MODULE_ENTRY(int version) { \
    return version == Interface::kVersion ? &(instance) : nullptr;                               \
  }

extern "C" {
using VemoModuleEntry = const void* (*)(int version);
}
