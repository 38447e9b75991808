// The publishing module's one entry.
#include "publish/module.h"

#include "base/moduleentry.h"
#include "publish/media.h"

namespace {

vemo::MediaConverter* NewConverter(const std::string& font) { return new vemo::BrowserMedia(font); }
// The converter is freed in the module that allocated it; the base destructor is virtual, so
// BrowserMedia's own runs and releases its loaded font.
void DeleteConverter(vemo::MediaConverter* converter) { delete converter; }

const vemo::PublishModule kInterface{&NewConverter, &DeleteConverter, &vemo::ZipFolder};

}  // namespace

VEMO_DEFINE_MODULE_ENTRY(vemo::PublishModule, kInterface)
