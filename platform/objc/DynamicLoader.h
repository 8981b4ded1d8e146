#pragma once
// Loading a framework or plug-in: dlopen on a macOS path, mapped under the simulated Mac's root. As
// the system's loader does, it registers the image's classes with the object runtime (Runtime.h) when
// the image offers any; loading the same image again registers them again, which leaves the runtime
// as it was.

#include <dlfcn.h>

#include <string>

namespace platform {

// Null when the image cannot be loaded; dlerror() tells why. The handle is never closed here.
void* dlopen(const std::string& macPath, int mode);

}  // namespace platform
