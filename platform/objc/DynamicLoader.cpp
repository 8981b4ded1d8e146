/*
 * Loads an image through the system's dlopen and hands its class table, if it exports one, to the
 * object runtime before returning.
 */
#include "platform/objc/DynamicLoader.h"

#include "platform/foundation/Root.h"
#include "platform/objc/Runtime.h"

namespace platform {

void* dlopen(const std::string& macPath, int mode) {
  void* handle = ::dlopen(Root::map(macPath).c_str(), mode);
  if (!handle) return nullptr;
  if (auto describe = reinterpret_cast<qv_objc_image_function>(::dlsym(handle, objcImageSymbol))) {
    objc_registerImage(describe());
  }
  return handle;
}

}  // namespace platform
