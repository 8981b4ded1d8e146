#pragma once
// The object runtime's lookup calls: classes by name, selectors, class and instance methods, an
// object's class and a method's implementation. Classes come from loaded images (ObjCImage.h,
// DynamicLoader.h) or are registered directly. An object is anything whose first member is its class
// (`objc_object`); the image that made it owns it.
//
// A name registered again (an image loaded a second time from another file) names the newest class
// from then on; objects made from the older one keep it, so their methods stay their own image's.
// Every call is safe from any thread.

#include <string_view>

#include "platform/objc/ObjCImage.h"

extern "C" {

struct objc_method;

struct objc_object {
  objc_class* isa;
};

}  // extern "C"

namespace platform {

using id = objc_object*;
using Class = objc_class*;
using SEL = const objc_selector*;
using Method = const objc_method*;

// Registers every class of the image; a null definition or a class without a name is skipped.
void objc_registerImage(const qv_objc_image_definition* image);

Class NSClassFromString(std::string_view name);
// The one selector of the name, made on first use; null for an empty name.
SEL NSSelectorFromString(std::string_view name);
const char* sel_getName(SEL selector);
const char* class_getName(Class cls);

// Null when the class (or the selector) is null or the class has no such method now.
Method class_getClassMethod(Class cls, SEL selector);
Method class_getInstanceMethod(Class cls, SEL selector);
// Null for a null object.
Class object_getClass(id object);
// The implementation the method had when it was looked up; null for a null method.
IMP method_getImplementation(Method method);

// Adds an instance method, as a category does; false when the class already has one of the name.
bool class_addMethod(Class cls, SEL selector, IMP implementation);
// Swaps the implementations of two instance methods, for the whole process (nothing for a null one).
void method_exchangeImplementations(Method first, Method second);
// Tests only: every exchange is undone.
void objc_resetExchangesForTesting();

}  // namespace platform
