#pragma once
// What a loadable image (a framework or plug-in built as a shared object) offers the object runtime.
// The image exports one C function, `qv_objc_image`, that describes its classes; the runtime calls it
// when the image is loaded (DynamicLoader.h) and registers every class it names. An image needs no
// symbol of the program that loads it: these tables are plain C, and the runtime asks the image for a
// method's implementation at each lookup, so an image can gain and lose methods while it is loaded.

#include <cstddef>

extern "C" {

struct objc_class;
struct objc_selector;

// A method implementation, cast by the caller to the function type the method really has.
typedef void (*IMP)(void);

// The implementation for a selector name, or null when the class has no such method right now.
typedef IMP (*qv_objc_method_lookup)(const char* selectorName);

struct qv_objc_class_definition {
  const char* name;
  qv_objc_method_lookup classMethod;
  qv_objc_method_lookup instanceMethod;
};

struct qv_objc_image_definition {
  const qv_objc_class_definition* classes;
  std::size_t classCount;
};

typedef const qv_objc_image_definition* (*qv_objc_image_function)(void);

}  // extern "C"

namespace platform {

inline constexpr const char* objcImageSymbol = "qv_objc_image";

}  // namespace platform
